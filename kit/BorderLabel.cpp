/*
 * Describes the label's border properties to the class system and copies their stored values to
 * the layer at draw time.
 */
#include "kit/BorderLabel.h"

namespace velmira {

const ui::ClassInfo& BorderLabel::staticClassInfo() {
    // Built once, on first use, and chained to Label's info.
    static const ui::ClassInfo info = [] {
        ui::ClassInfo c("BorderLabel", &Label::staticClassInfo());
        c.property<BorderLabel>("cornerRadius", &BorderLabel::cornerRadius, &BorderLabel::setCornerRadius)
            .property<BorderLabel>("borderColor", &BorderLabel::borderColor, &BorderLabel::setBorderColor)
            .property<BorderLabel>("borderWidth", &BorderLabel::borderWidth, &BorderLabel::setBorderWidth);
        return c;
    }();
    return info;
}

void BorderLabel::draw(ui::DrawingContext& context, const gfx::Rect& rect) {
    layer()->setCornerRadius(cornerRadius_);
    layer()->setBorderColor(borderColor_);
    layer()->setBorderWidth(borderWidth_);
    // Clipping cuts the label's content to the rounded corners.
    setClipsToBounds(true);
    Label::draw(context, rect);
}

} // namespace velmira
