/*
 * Shows a string by building a fresh gfx::TextLayout from the current fields whenever one is
 * needed, for measuring as well as for drawing. No layout is cached, so the setters have nothing
 * to invalidate: they store the value and ask for a redraw. draw() places the layout with
 * textRect(), while sizeThatFits() measures the same layout without a height limit.
 */
#include "platform/ui/views/Label.h"

#include "platform/ui/layers/DrawingContext.h"

#include <cmath>

namespace ui {

const ClassInfo& Label::staticClassInfo() {
    static const ClassInfo info = [] {
        // Static, so the name tables stay valid after the lambda has returned.
        static const EnumNames<gfx::TextAlignment> alignments = {{gfx::TextAlignment::left, "left"},
                                                                 {gfx::TextAlignment::center, "center"},
                                                                 {gfx::TextAlignment::right, "right"},
                                                                 {gfx::TextAlignment::justified, "justified"},
                                                                 {gfx::TextAlignment::natural, "natural"}};
        static const EnumNames<BaselineAdjustment> baselines = {{BaselineAdjustment::alignBaselines, "alignBaselines"},
                                                                {BaselineAdjustment::alignCenters, "alignCenters"},
                                                                {BaselineAdjustment::none, "none"}};
        // The strings differ from the enumerators: byCharWrapping is "characterWrap" and
        // byTruncatingTail is "tailTruncation".
        static const EnumNames<LineBreakMode> breaks = {{LineBreakMode::byWordWrapping, "wordWrap"},
                                                        {LineBreakMode::byCharWrapping, "characterWrap"},
                                                        {LineBreakMode::byClipping, "clip"},
                                                        {LineBreakMode::byTruncatingHead, "headTruncation"},
                                                        {LineBreakMode::byTruncatingTail, "tailTruncation"},
                                                        {LineBreakMode::byTruncatingMiddle, "middleTruncation"}};
        ClassInfo c("Label", &View::staticClassInfo());
        // setText() is virtual, so a subclass's override also runs when the text is set by name.
        c.property<Label>("text", &Label::text, [](Label& l, std::optional<std::string> t) { l.setText(std::move(t)); })
            .property<Label>("font", &Label::font, &Label::setFont)
            .property<Label>("textColor", &Label::textColor, &Label::setTextColor)
            .enumProperty<Label>("textAlignment", alignments, &Label::textAlignment, &Label::setTextAlignment)
            .property<Label>("numberOfLines", &Label::numberOfLines, &Label::setNumberOfLines)
            .enumProperty<Label>("baselineAdjustment", baselines, &Label::baselineAdjustment,
                                 &Label::setBaselineAdjustment)
            .enumProperty<Label>("lineBreakMode", breaks, &Label::lineBreakMode, &Label::setLineBreakMode);
        return c;
    }();
    return info;
}

Label::Label(const gfx::Rect& frame) : View(frame) { setUserInteractionEnabled(false); }

void Label::setText(std::optional<std::string> text) {
    // No text and an empty string count as different values here, though draw() shows nothing for
    // either.
    if (text_ == text)
        return;
    text_ = std::move(text);
    setNeedsDisplay();
}

void Label::setFont(const gfx::Font& font) {
    if (font_ == font)
        return;
    font_ = font;
    setNeedsDisplay();
}

void Label::setTextColor(const gfx::Color& color) {
    if (textColor_ == color)
        return;
    textColor_ = color;
    setNeedsDisplay();
}

void Label::setTextAlignment(gfx::TextAlignment alignment) {
    if (alignment_ == alignment)
        return;
    alignment_ = alignment;
    setNeedsDisplay();
}

void Label::setNumberOfLines(int lines) {
    if (numberOfLines_ == lines)
        return;
    // Negative counts become 0, which means no fixed number of lines; -3 is stored as 0.
    numberOfLines_ = std::max(0, lines);
    setNeedsDisplay();
}

// Missing text is laid out as an empty string, so measuring works without a check for it.
gfx::TextLayout Label::textLayout() const { return {text_.value_or(""), font_, alignment_, numberOfLines_}; }

// Keeps the full width of the bounds, because the alignment is applied inside this rectangle, and
// centres only the height: text 20 high in bounds 100 high starts 40 below the top.
gfx::Rect Label::textRect(const gfx::Rect& bounds) const {
    gfx::Size size = textLayout().measure({bounds.width(), bounds.height()});
    return {bounds.minX(), bounds.minY() + (bounds.height() - size.height) / 2, bounds.width(), size.height};
}

gfx::Size Label::sizeThatFits(gfx::Size size) const {
    // A width of zero or less means no limit. With numberOfLines_ 0 and a width of 200 the text is
    // measured against 200; with numberOfLines_ 1 the 200 is ignored.
    double width = numberOfLines_ == 1 || size.width <= 0 ? gfx::TextLayout::unlimited : size.width;
    gfx::Size measured = textLayout().measure({width, gfx::TextLayout::unlimited});
    // Rounding up keeps the frame from being a fraction narrower than the text: 61.2 becomes 62,
    // where 61 would be too small.
    return {std::ceil(measured.width), std::ceil(measured.height)};
}

// The zero width selects the unlimited measure, also for labels of several lines.
gfx::Size Label::intrinsicContentSize() const { return sizeThatFits({0, 0}); }

void Label::draw(DrawingContext& context, const gfx::Rect&) {
    if (!text_ || text_->empty())
        return;
    context.drawText(textLayout(), textRect(bounds()), textColor_);
}

} // namespace ui
