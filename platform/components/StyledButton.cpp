/*
 * Keeps a button's look in a few stored values and derives the visible result from them in one
 * place. Setters store a value and reapply the whole look; layout and state changes do the same,
 * since the bounds affect a capsule's radius and the state affects the opacity.
 */
#include "platform/components/StyledButton.h"

namespace components {

const ui::ClassInfo& StyledButton::staticClassInfo() {
    static const ui::ClassInfo info = [] {
        ui::ClassInfo c("StyledButton", &Button::staticClassInfo());
        c.property<StyledButton>("fillColor", &StyledButton::fillColor, &StyledButton::setFillColor)
            .property<StyledButton>("cornerRadius", &StyledButton::cornerRadius, &StyledButton::setCornerRadius)
            .property<StyledButton>("borderColor", &StyledButton::borderColor, &StyledButton::setBorderColor)
            .property<StyledButton>("borderWidth", &StyledButton::borderWidth, &StyledButton::setBorderWidth);
        return c;
    }();
    return info;
}

StyledButton::StyledButton(const gfx::Rect& frame) : Button(frame) {
    titleLabel()->setFont(gfx::Font::systemFont(15, gfx::FontWeight::semibold));
    applyLook();
}

void StyledButton::setFillColor(const gfx::Color& color) {
    fillColor_ = color;
    applyLook();
}

void StyledButton::setCornerRadius(double radius) {
    cornerRadius_ = radius;
    applyLook();
}

void StyledButton::setBorderColor(std::optional<gfx::Color> color) {
    borderColor_ = color;
    applyLook();
}

void StyledButton::setBorderWidth(double width) {
    borderWidth_ = width;
    applyLook();
}

void StyledButton::layoutSubviews() {
    Button::layoutSubviews();
    applyLook(); // a capsule follows the height
}

void StyledButton::stateDidChange() {
    Button::stateDidChange();
    applyLook();
}

void StyledButton::applyLook() {
    // Disabled wins over highlighted when both hold.
    double alpha = !isEnabled() ? disabledAlpha : isHighlighted() ? highlightedAlpha : 1;
    // The dimming multiplies the fill's own alpha: a fill at 0.5 shows at 0.2 when disabled.
    setBackgroundColor(fillColor_.withAlpha(fillColor_.a * alpha));
    layer()->setCornerRadius(cornerRadius_ < 0 ? bounds().height() / 2 : cornerRadius_);
    layer()->setBorderColor(borderColor_);
    // Without a border colour the layer gets width 0, while borderWidth_ is kept for when a colour
    // is set.
    layer()->setBorderWidth(borderColor_ ? borderWidth_ : 0);
    titleLabel()->setAlpha(alpha);
    imageView()->setAlpha(alpha);
}

} // namespace components
