/*
 * Describes the button's border properties to the class system and copies their stored values to
 * the layer at draw time.
 */
#include "kit/BorderButton.h"

namespace velmira {

const ui::ClassInfo& BorderButton::staticClassInfo() {
    // Built once, on first use, and chained to Button's info.
    static const ui::ClassInfo info = [] {
        ui::ClassInfo c("BorderButton", &Button::staticClassInfo());
        c.property<BorderButton>("cornerRadius", &BorderButton::cornerRadius, &BorderButton::setCornerRadius)
            .property<BorderButton>("borderColor", &BorderButton::borderColor, &BorderButton::setBorderColor)
            .property<BorderButton>("borderWidth", &BorderButton::borderWidth, &BorderButton::setBorderWidth);
        return c;
    }();
    return info;
}

void BorderButton::draw(ui::DrawingContext& context, const gfx::Rect& rect) {
    layer()->setCornerRadius(cornerRadius_);
    layer()->setBorderColor(borderColor_);
    layer()->setBorderWidth(borderWidth_);
    // Clipping cuts the button's content to the rounded corners.
    setClipsToBounds(true);
    Button::draw(context, rect);
}

} // namespace velmira
