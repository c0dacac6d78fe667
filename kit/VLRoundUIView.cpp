/*
 * Publishes the corner settings of a rounded view as named properties on top of those of its base
 * class. The info is built on the first call and shared by every later one.
 */
#include "kit/VLRoundUIView.h"

namespace velmira {

const ui::ClassInfo& VLRoundUIView::staticClassInfo() {
    static const ui::ClassInfo info = [] {
        ui::ClassInfo c("VLRoundUIView", &AnimatableView::staticClassInfo());
        // For the four crop properties true means that the corner is rounded. Turning only the top
        // right one off takes the layer's mask from 15 to 13.
        c.property<VLRoundUIView>("cornerRadius", &VLRoundUIView::cornerRadius, &VLRoundUIView::setCornerRadius)
            .property<VLRoundUIView>("cropTopRightCorner", &VLRoundUIView::cropTopRightCorner,
                                     &VLRoundUIView::setCropTopRightCorner)
            .property<VLRoundUIView>("cropTopLeftCorner", &VLRoundUIView::cropTopLeftCorner,
                                     &VLRoundUIView::setCropTopLeftCorner)
            .property<VLRoundUIView>("cropBottomRightCorner", &VLRoundUIView::cropBottomRightCorner,
                                     &VLRoundUIView::setCropBottomRightCorner)
            .property<VLRoundUIView>("cropBottomLeftCorner", &VLRoundUIView::cropBottomLeftCorner,
                                     &VLRoundUIView::setCropBottomLeftCorner);
        return c;
    }();
    return info;
}

} // namespace velmira
