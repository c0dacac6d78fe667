/*
 * A single-line entry that leaves the editing to TextEditing and adds focus, sideways scrolling,
 * drawing and control events. Typing, deleting, editing keys and touches change editing_ and then
 * go through edited, which scrolls, redraws and, for a changed text, sends editingChanged. Drawing
 * and hit testing both use layout() and scroll_, so they must shift by the same inset and offset
 * to agree on where a character is. Code that calls setText or setSelection gets the scroll and
 * redraw but no event.
 */
#include "platform/ui/text/TextField.h"

#include "platform/graphics/GraphicsState.h"
#include "platform/graphics/TextPositions.h"
#include "platform/ui/text/EditedTextDrawing.h"

#include <algorithm>

namespace ui {

const ClassInfo& TextField::staticClassInfo() {
    // Built once, on the first call. The properties write through the ordinary setters, so their
    // checks for an unchanged value apply here too, and a missing text is set as an empty one.
    static const ClassInfo info = [] {
        ClassInfo c("TextField", &Control::staticClassInfo());
        c.property<TextField>(
             "text", [](const TextField& f) { return std::optional<std::string>(f.text()); },
             [](TextField& f, std::optional<std::string> t) { f.setText(t.value_or("")); })
            .property<TextField>("placeholder", &TextField::placeholder,
                                 [](TextField& f, std::optional<std::string> p) { f.setPlaceholder(std::move(p)); })
            .property<TextField>("font", &TextField::font, &TextField::setFont)
            .property<TextField>("textColor", &TextField::textColor, &TextField::setTextColor);
        return c;
    }();
    return info;
}

TextField::TextField(const gfx::Rect& frame) : Control(frame) {}

// Setting the text already held does nothing, which keeps the caret and the undo history; a
// different text resets both.
void TextField::setText(const std::string& text) {
    if (text == editing_.text())
        return;
    editing_.setText(text);
    scrollToCaret();
    setNeedsDisplay();
}

void TextField::setPlaceholder(std::optional<std::string> placeholder) {
    if (placeholder_ == placeholder)
        return;
    placeholder_ = std::move(placeholder);
    setNeedsDisplay();
}

void TextField::setFont(const gfx::Font& font) {
    if (font_ == font)
        return;
    font_ = font;
    setNeedsDisplay();
}

void TextField::setTextColor(const gfx::Color& color) {
    if (textColor_ == color)
        return;
    textColor_ = color;
    setNeedsDisplay();
}

void TextField::setSelection(size_t anchor, size_t caret) {
    editing_.setSelection(anchor, caret);
    scrollToCaret();
    setNeedsDisplay();
}

gfx::TextLayout TextField::layout() const {
    gfx::TextLayout layout;
    layout.text = editing_.text();
    layout.font = font_;
    layout.alignment = gfx::TextAlignment::left;
    layout.numberOfLines = 1;
    return layout;
}

double TextField::textTop() const { return (bounds().height() - font_.lineHeight()) / 2; }

// Moves scroll_ only as far as needed. With 100 visible and the caret at 130, an offset of 0
// becomes 30. The clamp then pulls the text back after deletions: at a text width of 60 the upper
// limit is 0, so the offset returns to 0.
void TextField::scrollToCaret() {
    // A field without the focus shows the start of its text, as a person reads it.
    if (!isFirstResponder()) {
        scroll_ = 0;
        return;
    }
    const double visible = std::max(0.0, bounds().width() - 2 * horizontalInset);
    const double caret = gfx::caretRect(layout(), editing_.selection().caret).origin.x;
    const double textWidth = layout().measure().width;
    if (caret - scroll_ > visible)
        scroll_ = caret - visible;
    if (caret < scroll_)
        scroll_ = caret;
    // Never scroll further than the text needs.
    scroll_ = std::clamp(scroll_, 0.0, std::max(0.0, textWidth - visible + 2));
}

// Undoes the shift used in draw: a touch at x 20 with an offset of 30 lies at 20 - 8 + 30 = 42 in
// the text. The height is fixed at mid-line, so a touch above or below the line still finds a
// character.
size_t TextField::indexAt(gfx::Point point) const {
    return gfx::characterIndex(layout(), {point.x - horizontalInset + scroll_, font_.lineHeight() / 2});
}

// Runs even when the text stayed the same, because the caret or selection may have moved.
void TextField::edited(bool changed) {
    scrollToCaret();
    setNeedsDisplay();
    if (changed)
        sendActions(editingChanged);
}

void TextField::insertText(const std::string& text) { edited(editing_.insert(text)); }

void TextField::deleteBackward() { edited(editing_.deleteBackward()); }

bool TextField::performKeyCommand(const KeyCommand& command) {
    // Taken before editing_ sees it, as a single line refuses Enter. The action goes out before
    // the focus is let go, so it precedes editingDidEnd.
    if (command.key == KeyCommand::Key::enter) {
        sendActions(editingDidEndOnExit);
        resignFirstResponder();
        return true;
    }
    bool changed = false;
    if (!editing_.perform(command, {}, changed))
        return Control::performKeyCommand(command);
    edited(changed);
    return true;
}

void TextField::touchesBegan(const Touches& touches, const Event& event) {
    Control::touchesBegan(touches, event);
    if (!isEnabled() || touches.empty())
        return;
    // Focus comes before edited, since scrollToCaret holds the offset at 0 without it.
    becomeFirstResponder();
    const size_t index = indexAt((*touches.begin())->location(this));
    editing_.setSelection(index, index);
    edited(false);
}

void TextField::touchesMoved(const Touches& touches, const Event& event) {
    Control::touchesMoved(touches, event);
    if (!isFirstResponder() || touches.empty())
        return;
    // The anchor stays where the touch began and only the caret follows the finger, so dragging
    // back past the start selects the other way.
    editing_.setSelection(editing_.selection().anchor, indexAt((*touches.begin())->location(this)));
    edited(false);
}

void TextField::willMoveToSuperview(View* superview) {
    Control::willMoveToSuperview(superview);
    // A null superview means removal; letting the focus go here keeps a detached field from
    // receiving keys.
    if (!superview && isFirstResponder())
        resignFirstResponder();
}

void TextField::layoutSubviews() {
    Control::layoutSubviews();
    scrollToCaret();
}

void TextField::didBecomeFirstResponder() {
    scrollToCaret();
    setNeedsDisplay();
    sendActions(editingDidBegin);
}

void TextField::didResignFirstResponder() {
    editing_.setSelection(editing_.selection().caret, editing_.selection().caret);
    scrollToCaret();
    setNeedsDisplay();
    sendActions(editingDidEnd);
}

void TextField::draw(DrawingContext& context, const gfx::Rect& rect) {
    Control::draw(context, rect);
    const gfx::Rect inner{horizontalInset, 0, std::max(0.0, bounds().width() - 2 * horizontalInset), bounds().height()};
    const gfx::GraphicsStateScope state(context);
    // The clip reaches 2 beyond the inner box on each side, leaving room for a caret at either
    // end.
    context.clip(gfx::BezierPath::rect(inner.insetBy(-2, 0)));
    if (editing_.text().empty() && placeholder_) {
        gfx::TextLayout hint = layout();
        hint.text = *placeholder_;
        context.drawText(hint, {inner.origin.x, textTop(), inner.width(), font_.lineHeight() * 1.5},
                         gfx::Color::tertiaryLabel());
    }
    gfx::TextLayout text = layout();
    // The box is sized from the text, not the field, so long text stays on one line and the clip
    // cuts it.
    const double width = text.measure().width + font_.lineHeight();
    drawEditedText(context, text, {inner.origin.x - scroll_, textTop()}, width, editing_.selection(),
                   {textColor_, tintColor(), isFirstResponder()});
}

} // namespace ui
