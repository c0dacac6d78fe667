/*
 * Styles a label as an outlined tag and keeps its width matched to its text. Set-up and every text
 * change end in fitWidth(), which measures the text on a separate label, then resizes the frame
 * and swaps the width constraint.
 */
#include "kit/VLRoundLabel.h"

#include "platform/ui/views/LayoutDimension.h"

namespace velmira {

const ui::ClassInfo& VLRoundLabel::staticClassInfo() {
    static const ui::ClassInfo info = [] {
        ui::ClassInfo c("VLRoundLabel", &Label::staticClassInfo());
        c.property<VLRoundLabel>("cornerRadius", &VLRoundLabel::cornerRadius, &VLRoundLabel::setCornerRadius)
            .property<VLRoundLabel>("borderWidth", &VLRoundLabel::borderWidth, &VLRoundLabel::setBorderWidth)
            .property<VLRoundLabel>("borderColor", &VLRoundLabel::borderColor, &VLRoundLabel::setBorderColor);
        return c;
    }();
    return info;
}

VLRoundLabel::VLRoundLabel(const gfx::Rect& frame) : Label(frame) { setupRoundLabel(); }

void VLRoundLabel::initWithCoder(const ui::Coder& coder) {
    Label::initWithCoder(coder);
    // Comes after the base has read the file, so the fixed font, colours and outline replace what
    // the file gave for them.
    setupRoundLabel();
}

void VLRoundLabel::setText(std::optional<std::string> text) {
    Label::setText(std::move(text));
    if (auto current = this->text())
        fitWidth(current);
}

void VLRoundLabel::setCornerRadius(double radius) {
    layer()->setCornerRadius(radius);
    setClipsToBounds(radius > 0);
}

void VLRoundLabel::setupRoundLabel() {
    setFont(gfx::Font::systemFont(10));
    setTextColor(gfx::Color::lightGray());
    setTextAlignment(gfx::TextAlignment::center);
    setNumberOfLines(1);
    layer()->setCornerRadius(10);
    layer()->setBorderWidth(0.7);
    layer()->setBorderColor(gfx::Color::lightGray());
    // Has to follow setFont(), since the measurement uses the current font.
    fitWidth(text());
}

void VLRoundLabel::fitWidth(const std::optional<std::string>& text) {
    // Without text the last width and its constraint stay as they are.
    if (!text)
        return;
    double width = measuredWidth(*text);
    gfx::Rect f = frame();
    setFrame({f.minX(), f.minY(), width, f.height()});
    // The old constraint goes first; otherwise two different fixed widths would be active
    // together.
    if (calculatedWidthAnchor_)
        calculatedWidthAnchor_->setActive(false);
    calculatedWidthAnchor_ = widthAnchor().constraint(width);
    calculatedWidthAnchor_->setActive(true);
}

double VLRoundLabel::measuredWidth(const std::string& text) const {
    ui::Label scratch;
    scratch.setText(text);
    scratch.setFont(font());
    scratch.sizeToFit();
    // The extra 20 leaves 10 on each side of the centred text: text 35 wide gives a label 55 wide.
    return scratch.frame().width() + 20;
}

} // namespace velmira
