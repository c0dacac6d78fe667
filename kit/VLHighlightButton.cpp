/*
 * Ties the button's background colour to its pressed state. setHighlighted() notes the old state,
 * lets Button store the new one, then animateHighlight() compares the two and animates to the
 * matching colour only on a real change.
 */
#include "kit/VLHighlightButton.h"

namespace velmira {

const ui::ClassInfo& VLHighlightButton::staticClassInfo() {
    static const ui::ClassInfo info = [] {
        ui::ClassInfo c("VLHighlightButton", &Button::staticClassInfo());
        c.property<VLHighlightButton>("normalBackgroundColor", &VLHighlightButton::normalBackgroundColor,
                                      &VLHighlightButton::setNormalBackgroundColor)
            .property<VLHighlightButton>("highlightedBackgroundColor", &VLHighlightButton::highlightedBackgroundColor,
                                         &VLHighlightButton::setHighlightedBackgroundColor)
            .property<VLHighlightButton>("cornerRadius", &VLHighlightButton::cornerRadius,
                                         &VLHighlightButton::setCornerRadius)
            .property<VLHighlightButton>("highlighted", &VLHighlightButton::isHighlighted,
                                         &VLHighlightButton::setHighlighted);
        return c;
    }();
    return info;
}

void VLHighlightButton::setNormalBackgroundColor(std::optional<gfx::Color> color) {
    normalBackgroundColor_ = color;
    setBackgroundColor(color);
}

void VLHighlightButton::setCornerRadius(double radius) {
    cornerRadius_ = radius;
    // Only the layer gets the worked-out radius; the getter still returns the value as given. With
    // a height of 44, -1 puts 22 on the layer while cornerRadius() stays -1.
    layer()->setCornerRadius(radius < 0 ? frame().height() / 2 : radius);
}

void VLHighlightButton::setHighlighted(bool highlighted) {
    // Must be read before the base call overwrites it, or no change would ever be seen.
    bool was = isHighlighted();
    Button::setHighlighted(highlighted);
    animateHighlight(was);
}

void VLHighlightButton::animateHighlight(bool wasHighlighted) {
    bool now = isHighlighted();
    const std::optional<gfx::Color>& target = now ? highlightedBackgroundColor_ : normalBackgroundColor_;
    if (wasHighlighted == now || !target)
        return;
    // Copied so that the animation block holds its own colour instead of a reference to the
    // member.
    gfx::Color color = *target;
    ui::View::animate(highlightDuration, [this, color] { setBackgroundColor(color); });
}

} // namespace velmira
