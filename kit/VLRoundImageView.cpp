/*
 * Keeps an image view's corner radius in step with its size and its round switch. Changes of the
 * switch or the frame go through updateCorners(), which sets the layer from the stored values; the
 * border setters store their value and pass it straight on.
 */
#include "kit/VLRoundImageView.h"

namespace velmira {

const ui::ClassInfo& VLRoundImageView::staticClassInfo() {
    static const ui::ClassInfo info = [] {
        ui::ClassInfo c("VLRoundImageView", &ImageView::staticClassInfo());
        c.property<VLRoundImageView>("round", &VLRoundImageView::round, &VLRoundImageView::setRound)
            .property<VLRoundImageView>("roundRaius", &VLRoundImageView::roundRaius, &VLRoundImageView::setRoundRaius)
            .property<VLRoundImageView>("borderColor", &VLRoundImageView::borderColor,
                                        &VLRoundImageView::setBorderColor)
            .property<VLRoundImageView>("borderWidth", &VLRoundImageView::borderWidth,
                                        &VLRoundImageView::setBorderWidth);
        return c;
    }();
    return info;
}

void VLRoundImageView::setRound(bool round) {
    _round = round;
    updateCorners();
}

void VLRoundImageView::setRoundRaius(double radius) {
    _roundRadius = radius;
    // While round is off the radius is only stored; updateCorners() applies it once round is
    // turned on.
    if (_round)
        layer()->setCornerRadius(radius);
}

void VLRoundImageView::setBorderColor(const gfx::Color& color) {
    _borderColor = color;
    layer()->setBorderColor(color);
}

void VLRoundImageView::setBorderWidth(double width) {
    _borderWidth = width;
    layer()->setBorderWidth(width);
}

void VLRoundImageView::setFrame(const gfx::Rect& frame) {
    ImageView::setFrame(frame);
    // Runs after the base call because the default radius is worked out from the new frame.
    updateCorners();
}

void VLRoundImageView::updateCorners() {
    if (_round) {
        setClipsToBounds(true);
        gfx::Rect f = frame();
        // An 80 by 80 view without a radius of its own gets (80 + 80) * 0.25 = 40, half its side,
        // so it shows as a circle.
        layer()->setCornerRadius(_roundRadius != 0 ? _roundRadius : (f.width() + f.height()) * 0.25);
    } else {
        layer()->setCornerRadius(0);
    }
}

} // namespace velmira
