/*
 * Runs the chosen tool on one photo and passes the result on. The presenting screen fills in type,
 * scalerOption, sourceImage and _croppedImage before the view loads. Cropping always works from
 * sourceImage and replaces _croppedImage; processing reads _croppedImage and leaves its output in
 * _improvedImage, which the segue hands to the result screen. setBusy() brackets each run, so
 * every way out of a run has to switch it off again.
 */
#include "screens/VLProcessViewController.h"

#include "engine/VLImageColorizer.h"
#include "engine/VLImageLowQuality.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/controllers/AlertController.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/scenes/Outlets.h"
#include "platform/ui/scenes/StoryboardSegue.h"
#include "screens/ToolTitle.h"
#include "screens/VLResultViewController.h"

namespace velmira {

const ui::ClassInfo& VLProcessViewController::staticClassInfo() {
    static const ui::ClassInfo info = [] {
        ui::ClassInfo c("VLProcessViewController", &ViewController::staticClassInfo());
        ui::registerOutlet(c, "titleLabel", &VLProcessViewController::titleLabel);
        ui::registerOutlet(c, "cropButton", &VLProcessViewController::cropButton);
        ui::registerOutlet(c, "backButton", &VLProcessViewController::backButton);
        ui::registerOutlet(c, "controlBar", &VLProcessViewController::controlBar);
        ui::registerOutlet(c, "optionSegmentedControl", &VLProcessViewController::optionSegmentedControl);
        ui::registerOutlet(c, "processButton", &VLProcessViewController::processButton);
        ui::registerOutlet(c, "imageView", &VLProcessViewController::imageView);
        ui::registerOutlet(c, "controlBarHeightConstraint", &VLProcessViewController::controlBarHeightConstraint);
        ui::registerOutlet(c, "removeAdConstraints", &VLProcessViewController::removeAdConstraints);
        ui::registerOutlet(c, "activeAdConstraints", &VLProcessViewController::activeAdConstraints);
        c.action<VLProcessViewController>("presentCropView:", &VLProcessViewController::presentCropView)
            .action<VLProcessViewController>("changedSuperResolutionScaleOption:",
                                             &VLProcessViewController::changedSuperResolutionScaleOption)
            .action<VLProcessViewController>("processImage:", &VLProcessViewController::processImage)
            .action<VLProcessViewController>("popViewController:", &VLProcessViewController::popViewController);
        return c;
    }();
    return info;
}

void VLProcessViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    titleLabel->setText(foundation::localized(toolTitle(type)));
    imageView->setImage(sourceImage);
    optionSegmentedControl->setSegments(
        components::SegmentedControl::textSegments({foundation::localized("Low"), foundation::localized("High")}, 1,
                                                   gfx::Color::lightGray(), gfx::Color::white()));
    // The option's integer value serves as the segment index, so low must stay 0 and high 1 to
    // match the order of the two labels. changedSuperResolutionScaleOption() maps index 1 back to
    // high.
    optionSegmentedControl->setSelectedIndex(static_cast<int>(scalerOption));
    // A screen that opens at low offers no choice, so the bar is collapsed. This is decided once,
    // at load: a later switch to low leaves the bar in place. The zero height also tells
    // showAdjustTipIfNeeded() that there is no bar to point at.
    if (scalerOption == ScalerOption::low)
        controlBarHeightConstraint->setConstant(0);
    processButton->setIndicatorStyle(components::LoadingButton::IndicatorStyle::spinner);
}

void VLProcessViewController::viewDidAppear(bool animated) {
    ViewController::viewDidAppear(animated);
    showAdjustTipIfNeeded();
    adsViewDidAppear();
}

void VLProcessViewController::viewDidLayoutSubviews() {
    ViewController::viewDidLayoutSubviews();
    adsViewDidLayoutSubviews();
    // The quality tip follows the bar when the window changes size.
    if (auto tip = adjustTip.lock())
        tip->pointAt(adjustTipAnchor());
}

void VLProcessViewController::adsViewDidAppear() { adsViewDidLayoutSubviews(); }

void VLProcessViewController::adsViewDidLayoutSubviews() {
    // Deactivated first, so the layouts with and without a banner area do not compete for a
    // moment.
    if (activeAdConstraints)
        activeAdConstraints->setActive(false);
    if (removeAdConstraints)
        removeAdConstraints->setActive(true);
}

void VLProcessViewController::showAdjustTipIfNeeded() {
    auto& defaults = foundation::UserDefaults::standard();
    if (defaults.boolForKey("WatchedAdjustTip"))
        return;
    // Leaves the "WatchedAdjustTip" flag unset, so the tip can still appear the first time a
    // screen opens with the bar visible.
    if (controlBarHeightConstraint->constant() == 0)
        return;
    // The tip needs a view to point at, so a clear view of zero size stands at the anchor point
    // while show() runs. It is removed straight afterwards; from then on viewDidLayoutSubviews()
    // moves the tip by passing a fresh rectangle.
    auto anchor = ui::View::make(adjustTipAnchor());
    anchor->setBackgroundColor(gfx::Color::clear());
    view()->addSubview(anchor);

    // Dark text on a light bubble above the bar, pointing down at it.
    components::TooltipPreferences preferences;
    preferences.drawing.foregroundColor = gfx::Color::black();
    preferences.drawing.backgroundColor = gfx::Color::white();
    preferences.drawing.setFont("Futura-Medium", 13);
    preferences.drawing.arrowPosition = components::TooltipPreferences::ArrowPosition::bottom;
    // This replaces the shared preferences, so tips made from them later take on this style as
    // well.
    components::TooltipPreferences::global() = preferences;

    std::string text = foundation::localized("If the image quality enhancement is too strong, select Low and try it.");
    auto tip = components::TooltipView::make(
        text, components::TooltipPreferences::global(),
        std::static_pointer_cast<components::TooltipDelegate>(
            std::static_pointer_cast<VLProcessViewController>(shared_from_this())));
    tip->show(true, anchor, view());
    anchor->removeFromSuperview();
    // Held weakly: once the tip has gone, the layout pass finds nothing to move.
    adjustTip = tip;
    defaults.setBool("WatchedAdjustTip", true);
}

// Returns an empty rectangle at the bar's horizontal centre, 15 points below its top edge. A bar
// at x 0, y 700 with width 400 gives the point (200, 715).
gfx::Rect VLProcessViewController::adjustTipAnchor() const {
    gfx::Rect bar = controlBar->frame();
    return {bar.midX(), bar.minY() + 15, 0, 0};
}

void VLProcessViewController::presentCropView(const std::shared_ptr<ui::Object>&) { showCropper(); }

void VLProcessViewController::changedSuperResolutionScaleOption(const std::shared_ptr<ui::Object>& sender) {
    auto control = std::dynamic_pointer_cast<components::SegmentedControl>(sender);
    // A sender that is not a segmented control, or an index other than 1, selects low. The new
    // value takes effect with the next run.
    scalerOption = control && control->selectedIndex() == 1 ? ScalerOption::high : ScalerOption::low;
}

void VLProcessViewController::processImage(const std::shared_ptr<ui::Object>& sender) { startProcessing(sender); }

void VLProcessViewController::popViewController(const std::shared_ptr<ui::Object>&) {
    if (auto navigation = navigationController())
        navigation->popViewController(true);
}

void VLProcessViewController::showCropper() {
    if (!sourceImage)
        return;
    // The cropper receives the uncropped source together with the last confirmed state, so
    // reopening it shows the earlier crop ready to be adjusted or widened.
    auto cropper = components::CropViewController::make(sourceImage, _cropperState, false);
    cropper->setDelegate(std::static_pointer_cast<components::CropViewControllerDelegate>(
        std::static_pointer_cast<VLProcessViewController>(shared_from_this())));
    present(cropper, true);
}

void VLProcessViewController::applyConfirmedCrop(components::CropViewController& cropper,
                                                 std::optional<components::CropState> state) {
    cropper.dismiss(true);
    // Closing the cropper without a state keeps the previous crop and its picture on screen.
    if (!state)
        return;
    // Every crop starts from the source image with the last state restored, so crops never compound.
    auto cropped = components::CropViewController::crop(cropper.image(), *state);
    if (!cropped)
        return;
    // The state is stored only after the crop has succeeded, so _cropperState and _croppedImage
    // always describe the same cut. A failed crop changes neither.
    _cropperState = state;
    _croppedImage = cropped;
    imageView->setImage(cropped);
}

void VLProcessViewController::startProcessing(const std::shared_ptr<ui::Object>& sender) {
    auto button = std::dynamic_pointer_cast<components::LoadingButton>(sender);
    // A second tap during a run is ignored. The test needs the button itself as the sender; with
    // another sender, processing starts without it.
    if (button && button->isAnimating())
        return;
    setBusy(true);
    // The screen is already marked busy at this point, so leaving without an image has to undo
    // that.
    if (!_croppedImage)
        return setBusy(false);
    // The completion holds the screen weakly: if the screen is gone when the result arrives, the
    // result is dropped.
    std::weak_ptr<VLProcessViewController> weak = std::static_pointer_cast<VLProcessViewController>(shared_from_this());
    auto completion = [weak](ProcessorResult<ui::Image> result) {
        if (auto screen = weak.lock())
            screen->handleProcessResult(result);
    };
    // Each run gets a new processor, and the screen keeps no pointer to it, so a run cannot be
    // cancelled from here. Only the scaler takes the Low or High option; all three share the same
    // completion.
    switch (type) {
    case VLMenu::superResolution:
        std::make_shared<VLImageScaler>()->scaleImage(_croppedImage, scalerOption, completion);
        break;
    case VLMenu::colorize: std::make_shared<VLImageColorizer>()->colorizeImage(_croppedImage, completion); break;
    case VLMenu::lowerResolution: std::make_shared<VLImageLowQuality>()->degradeImage(_croppedImage, completion); break;
    }
}

void VLProcessViewController::setBusy(bool busy) {
    if (busy)
        processButton->startAnimation();
    else
        processButton->stopAnimation();
    // Hiding these controls keeps the user from changing the crop or the option through them
    // during a run. prepareForSegue() relies on this when it passes _croppedImage on as the
    // picture the result was made from.
    backButton->setHidden(busy);
    cropButton->setHidden(busy);
    optionSegmentedControl->setHidden(busy);
}

void VLProcessViewController::handleProcessResult(const ProcessorResult<ui::Image>& result) {
    // Comes before the outcome is examined, so the controls are back both after a failure and when
    // the user returns from the result screen.
    setBusy(false);
    if (!result.isSuccess()) {
        auto alert = ui::AlertController::make("", foundation::localized("Failed to process the image"),
                                               ui::AlertController::Style::alert);
        alert->addAction(ui::AlertAction::make(foundation::localized("OK"), ui::AlertAction::Style::cancel));
        present(alert, true);
        return;
    }
    // Stored before the segue, which reads it in prepareForSegue(). A failed run returns earlier
    // and leaves the last good result untouched.
    _improvedImage = result.image();
    performSegue("ShowResultView", shared_from_this());
}

void VLProcessViewController::prepareForSegue(ui::StoryboardSegue& segue, const std::shared_ptr<ui::Object>&) {
    if (auto result = std::dynamic_pointer_cast<VLResultViewController>(segue.destination())) {
        result->type = type;
        result->beforeImage = _croppedImage;
        result->afterImage = _improvedImage;
        // The final image starts as the same object as the "after" image.
        result->_finalImage = _improvedImage;
    }
}

} // namespace velmira
