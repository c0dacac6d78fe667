#include "screens/VLProcessViewController.h"

#include "platform/ui/Outlets.h"

namespace velmira {

const ui::ClassInfo& VLProcessViewController::staticClassInfo() {
    static const ui::ClassInfo info = [] {
        ui::ClassInfo c("VLProcessViewController", &ViewController::staticClassInfo());
        ui::registerOutlet(c, "titleLabel", &VLProcessViewController::titleLabel);
        ui::registerOutlet(c, "controlBar", &VLProcessViewController::controlBar);
        ui::registerOutlet(c, "imageView", &VLProcessViewController::imageView);
        ui::registerOutlet(c, "controlBarHeightConstraint", &VLProcessViewController::controlBarHeightConstraint);
        ui::registerOutlet(c, "removeAdConstraints", &VLProcessViewController::removeAdConstraints);
        ui::registerOutlet(c, "activeAdConstraints", &VLProcessViewController::activeAdConstraints);
        return c;
    }();
    return info;
}

} // namespace velmira
