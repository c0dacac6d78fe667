#pragma once
// The processing screen: the picked photo, an optional crop, the quality choice for super
// resolution where the device runs the heavy model, and the run of the chosen tool's processor.
// The home menu sets `type`, `sourceImage`, `_croppedImage` (the same image) and, for super
// resolution on a capable device, `scalerOption` before the screen loads. A successful run
// shows the result screen ("ShowResultView"); a failed one shows an alert and the screen stays
// as it was.
#include "app/VLMenu.h"
#include "engine/VLImageScaler.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutConstraint.h"
#include "platform/ui/ViewController.h"

#include <memory>

namespace velmira {

class VLProcessViewController : public ui::ViewController {
public:
    static const ui::ClassInfo& staticClassInfo();
    const ui::ClassInfo& classInfo() const override { return staticClassInfo(); }

    // Outlets.
    std::shared_ptr<ui::Label> titleLabel;
    std::shared_ptr<ui::View> controlBar;
    std::shared_ptr<ui::ImageView> imageView;
    std::shared_ptr<ui::LayoutConstraint> controlBarHeightConstraint;
    std::shared_ptr<ui::LayoutConstraint> removeAdConstraints;
    std::shared_ptr<ui::LayoutConstraint> activeAdConstraints;

    VLMenu type = VLMenu::superResolution;
    std::shared_ptr<ui::Image> sourceImage;
    ScalerOption scalerOption = ScalerOption::low;
    std::shared_ptr<ui::Image> _croppedImage;
    std::shared_ptr<ui::Image> _improvedImage;
};

} // namespace velmira
