/*
 * A wrapping text entry that leaves the editing to TextEditing and supplies what depends on
 * layout: where lines fall, vertical scrolling, hit testing and drawing. These share layout(),
 * textWidth() and scroll_, so a change to the inset or wrap width must reach them together. User
 * edits and caret moves end in edited, which scrolls, redraws and reports a changed text through
 * textDidChange. The editable_ flag guards typing, deleting, keys and the start of a touch.
 */
#include "platform/ui/text/TextView.h"

#include "platform/graphics/TextPositions.h"
#include "platform/ui/text/EditedTextDrawing.h"

#include <algorithm>

namespace ui {

const ClassInfo& TextView::staticClassInfo() {
    static const ClassInfo info = [] {
        ClassInfo c("TextView", &View::staticClassInfo());
        c.property<TextView>(
             "text", [](const TextView& v) { return std::optional<std::string>(v.text()); },
             [](TextView& v, std::optional<std::string> t) { v.setText(t.value_or("")); })
            .property<TextView>("font", &TextView::font, &TextView::setFont)
            .property<TextView>("textColor", &TextView::textColor, &TextView::setTextColor)
            .property<TextView>("editable", &TextView::isEditable, &TextView::setEditable);
        return c;
    }();
    return info;
}

// draw sets no clip of its own, so text scrolled past the edges is cut off by this setting.
TextView::TextView(const gfx::Rect& frame) : View(frame) { setClipsToBounds(true); }

void TextView::setText(const std::string& text) {
    if (text == editing_.text())
        return;
    editing_.setText(text);
    scrollToCaret();
    setNeedsDisplay();
}

void TextView::setFont(const gfx::Font& font) {
    if (font_ == font)
        return;
    font_ = font;
    setNeedsDisplay();
}

void TextView::setTextColor(const gfx::Color& color) {
    if (textColor_ == color)
        return;
    textColor_ = color;
    setNeedsDisplay();
}

void TextView::setEditable(bool editable) {
    if (editable_ == editable)
        return;
    editable_ = editable;
    // The flag is already off at this point, so the view cannot take the focus back while letting
    // it go.
    if (!editable && isFirstResponder())
        resignFirstResponder();
}

void TextView::setSelection(size_t anchor, size_t caret) {
    editing_.setSelection(anchor, caret);
    scrollToCaret();
    setNeedsDisplay();
}

gfx::TextLayout TextView::layout() const {
    gfx::TextLayout layout;
    layout.text = editing_.text();
    layout.font = font_;
    layout.alignment = gfx::TextAlignment::left;
    // Zero lets the text wrap onto as many lines as it needs; the wrap width is passed with each
    // call.
    layout.numberOfLines = 0;
    return layout;
}

// Keeps the wrap width positive in a view narrower than its two insets.
double TextView::textWidth() const { return std::max(1.0, bounds().width() - 2 * inset); }

// The callbacks hold copies of the layout and width, so they describe the text as it was when the
// key arrived. Callers build a new set for each key.
TextEditing::Lines TextView::lines() const {
    const gfx::TextLayout text = layout();
    const double width = textWidth();
    return {
        [text, width](size_t caret, int direction) {
            const gfx::Rect at = gfx::caretRect(text, caret, width);
            const double y = at.origin.y + at.height() / 2 + direction * at.height();
            if (y < 0)
                return size_t(0);
            if (y > text.measure({width, gfx::TextLayout::unlimited}).height)
                return text.text.size();
            return gfx::characterIndex(text, {at.origin.x, y}, width);
        },
        [text, width](size_t caret) { return gfx::lineStart(text, caret, width); },
        [text, width](size_t caret) { return gfx::lineEnd(text, caret, width); },
    };
}

// Works with or without the focus. With 100 visible and the caret spanning 110 to 130, the offset
// becomes 30. The limit takes the lower of the text's bottom and the caret's, so a caret below the
// measured text can still be shown.
void TextView::scrollToCaret() {
    const double visible = std::max(0.0, bounds().height() - 2 * inset);
    const gfx::Rect caret = gfx::caretRect(layout(), editing_.selection().caret, textWidth());
    if (caret.maxY() - scroll_ > visible)
        scroll_ = caret.maxY() - visible;
    if (caret.minY() < scroll_)
        scroll_ = caret.minY();
    const double height = layout().measure({textWidth(), gfx::TextLayout::unlimited}).height;
    scroll_ = std::clamp(scroll_, 0.0, std::max(0.0, std::max(height, caret.maxY()) - visible));
}

size_t TextView::indexAt(gfx::Point point) const {
    return gfx::characterIndex(layout(), {point.x - inset, point.y - inset + scroll_}, textWidth());
}

void TextView::edited(bool changed) {
    scrollToCaret();
    setNeedsDisplay();
    // Called last, so the handler sees the new text with the scroll offset already settled.
    if (changed && textDidChange)
        textDidChange(*this);
}

void TextView::insertText(const std::string& text) {
    if (editable_)
        edited(editing_.insert(text));
}

void TextView::deleteBackward() {
    if (editable_)
        edited(editing_.deleteBackward());
}

bool TextView::performKeyCommand(const KeyCommand& command) {
    bool changed = false;
    // A read-only view skips the editor altogether, so copy and select all also go to View.
    if (!editable_ || !editing_.perform(command, lines(), changed))
        return View::performKeyCommand(command);
    edited(changed);
    return true;
}

void TextView::touchesBegan(const Touches& touches, const Event& event) {
    // Only a touch the view does not use is handed to View; one that places the caret stops here.
    if (!editable_ || touches.empty())
        return View::touchesBegan(touches, event);
    becomeFirstResponder();
    const size_t index = indexAt((*touches.begin())->location(this));
    editing_.setSelection(index, index);
    edited(false);
}

void TextView::touchesMoved(const Touches& touches, const Event& event) {
    if (!isFirstResponder() || touches.empty())
        return View::touchesMoved(touches, event);
    editing_.setSelection(editing_.selection().anchor, indexAt((*touches.begin())->location(this)));
    edited(false);
}

void TextView::willMoveToSuperview(View* superview) {
    View::willMoveToSuperview(superview);
    if (!superview && isFirstResponder())
        resignFirstResponder();
}

void TextView::layoutSubviews() {
    View::layoutSubviews();
    // A new width wraps the text differently and can move the caret to another line.
    scrollToCaret();
}

// Drops the selection but leaves scroll_ alone, so the text does not jump when the focus goes.
void TextView::didResignFirstResponder() {
    editing_.setSelection(editing_.selection().caret, editing_.selection().caret);
    setNeedsDisplay();
}

void TextView::draw(DrawingContext& context, const gfx::Rect& rect) {
    View::draw(context, rect);
    drawEditedText(context, layout(), {inset, inset - scroll_}, textWidth(), editing_.selection(),
                   {textColor_, tintColor(), isFirstResponder()});
}

} // namespace ui
