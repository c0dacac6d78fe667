#pragma once
// The processing screen: the picked photo, an optional crop, the quality choice for super
// resolution where the device runs the heavy model, and the run of the chosen tool's processor.
// The home menu sets `type`, `sourceImage`, `_croppedImage` (the same image) and, for super
// resolution on a capable device, `scalerOption` before the screen loads. A successful run
// shows the result screen ("ShowResultView"); a failed one shows an alert and the screen stays
// as it was. While a run is under way, back, crop and the quality control are hidden, and a
// second tap on the process button starts nothing.
#include "screens/VLMenu.h"
#include "engine/ProcessingQueue.h"
#include "engine/VLImageScaler.h"
#include "platform/components/CropState.h"
#include "platform/components/CropViewController.h"
#include "platform/components/LoadingButton.h"
#include "platform/components/SegmentedControl.h"
#include "platform/components/StyledButton.h"
#include "platform/components/TooltipView.h"
#include "platform/ui/views/Image.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/LayoutConstraint.h"
#include "platform/ui/controllers/ViewController.h"

#include <memory>
#include <optional>

namespace velmira {

class VLProcessViewController : public ui::ViewController,
                                public components::TooltipDelegate,
                                public components::CropViewControllerDelegate {
public:
    static const ui::ClassInfo& staticClassInfo();
    const ui::ClassInfo& classInfo() const override { return staticClassInfo(); }

    // Outlets.
    std::shared_ptr<ui::Label> titleLabel;
    std::shared_ptr<components::StyledButton> cropButton;
    std::shared_ptr<components::StyledButton> backButton;
    std::shared_ptr<ui::View> controlBar;
    std::shared_ptr<components::SegmentedControl> optionSegmentedControl;
    std::shared_ptr<components::LoadingButton> processButton;
    std::shared_ptr<ui::ImageView> imageView;
    std::shared_ptr<ui::LayoutConstraint> controlBarHeightConstraint;
    std::shared_ptr<ui::LayoutConstraint> removeAdConstraints;
    std::shared_ptr<ui::LayoutConstraint> activeAdConstraints;

    VLMenu type = VLMenu::superResolution;
    std::shared_ptr<ui::Image> sourceImage;
    ScalerOption scalerOption = ScalerOption::low;
    std::optional<components::CropState> _cropperState;
    std::shared_ptr<ui::Image> _croppedImage;
    std::shared_ptr<ui::Image> _improvedImage;
    // The quality tip while it is shown (it leaves its superview when dismissed).
    std::weak_ptr<components::TooltipView> adjustTip;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidLayoutSubviews() override;
    void prepareForSegue(ui::StoryboardSegue& segue, const std::shared_ptr<ui::Object>& sender) override;

    // Actions.
    void presentCropView(const std::shared_ptr<ui::Object>& sender);
    void changedSuperResolutionScaleOption(const std::shared_ptr<ui::Object>& sender);
    void processImage(const std::shared_ptr<ui::Object>& sender);
    void popViewController(const std::shared_ptr<ui::Object>& sender);

    void showCropper();
    void startProcessing(const std::shared_ptr<ui::Object>& sender);
    void setBusy(bool busy);
    void handleProcessResult(const ProcessorResult<ui::Image>& result);
    void showAdjustTipIfNeeded();
    // Where the quality tip points: the middle of the bar, just inside its top (view coordinates).
    gfx::Rect adjustTipAnchor() const;
    void applyConfirmedCrop(components::CropViewController& cropper, std::optional<components::CropState> state);

    // CropViewControllerDelegate: a confirmed crop; a cancel changes nothing.
    void cropViewControllerDidCrop(components::CropViewController& cropper,
                                   std::optional<components::CropState> state) override {
        applyConfirmedCrop(cropper, std::move(state));
    }

    // Keep the layout without a banner area.
    void adsViewDidAppear();
    void adsViewDidLayoutSubviews();
};

} // namespace velmira
