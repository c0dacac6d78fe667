/*
 * Carries one image from the processor's result to the photo library. Comparison and save both
 * read `_finalImage`, so an adjustment that arrives through applyAdjustedImage() changes what is
 * seen and what is stored in one step. The adjust screen is handed `afterImage` instead, which
 * nothing here overwrites. A save runs from saveFinalImage() through savePhotoLibraryChange() and
 * comes back on the main queue, possibly after the screen has gone. The type and the images have
 * to be set before the view loads and lays out.
 */
#include "screens/VLResultViewController.h"

#include "kit/ProgressHUD.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/MainQueue.h"
#include "platform/graphics/Color.h"
#include "platform/photos/AssetCreationRequest.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/services/Analytics.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/scenes/Outlets.h"
#include "platform/ui/scenes/StoryboardSegue.h"
#include "screens/ToolTitle.h"

namespace velmira {

namespace {

// The pause between the success icon and the post-save step.
constexpr double postSaveDelay = 1.5;

// Shared route of both savers: `change` creates the asset inside the library's change block, and
// the outcome is moved to the main queue so that a completion may touch the interface.
void savePhotoLibraryChange(std::function<void()> change, SaveCompletion completion) {
    photos::PhotoLibrary::shared().performChanges(
        std::move(change), [completion = std::move(completion)](bool, std::optional<photos::LibraryError> error) {
            // The error alone decides; the success flag adds nothing to it.
            foundation::mainQueue().async([completion, error] {
                if (error)
                    foundation::Console::print(error->localizedDescription());
                else
                    foundation::Console::print("Saved successfully");
                // The completion defaults to an empty function, and calling an empty std::function
                // throws.
                if (completion)
                    completion(error);
            });
        });
}

} // namespace

void saveImageToPhotoLibrary(std::shared_ptr<ui::Image> image, SaveCompletion completion) {
    savePhotoLibraryChange([image] { photos::AssetCreationRequest::creationRequestForAsset(image); },
                           std::move(completion));
}

void saveVideoToPhotoLibrary(const foundation::URL& fileURL, SaveCompletion completion) {
    // The URL is captured by value because the caller's reference may be gone by the time the
    // change block runs.
    savePhotoLibraryChange(
        [fileURL] { photos::AssetCreationRequest::forAsset()->addResource(photos::AssetResourceType::video, fileURL); },
        std::move(completion));
}

const ui::ClassInfo& VLResultViewController::staticClassInfo() {
    // Built once, at the first call, and shared by all instances afterwards.
    static const ui::ClassInfo info = [] {
        ui::ClassInfo c("VLResultViewController", &ViewController::staticClassInfo());
        ui::registerOutlet(c, "titleLabel", &VLResultViewController::titleLabel);
        ui::registerOutlet(c, "containerView", &VLResultViewController::containerView);
        ui::registerOutlet(c, "removeAdConstraints", &VLResultViewController::removeAdConstraints);
        ui::registerOutlet(c, "activeAdConstraints", &VLResultViewController::activeAdConstraints);
        c.action<VLResultViewController>("popViewController:", &VLResultViewController::popViewController)
            .action<VLResultViewController>("saveImage:", &VLResultViewController::saveImage);
        return c;
    }();
    return info;
}

void VLResultViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    titleLabel->setText(foundation::localized(toolTitle(type)));
}

void VLResultViewController::viewDidAppear(bool animated) {
    ViewController::viewDidAppear(animated);
    adsViewDidAppear();
}

void VLResultViewController::viewDidLayoutSubviews() {
    ViewController::viewDidLayoutSubviews();
    // Layout runs repeatedly; without this removal every pass would stack one more comparison on
    // the last.
    if (_compareView)
        _compareView->removeFromSuperview();
    // Only the size is taken, since a subview's frame is relative to its container: a 300 by 400
    // container gives {0, 0, 300, 400} wherever it sits.
    gfx::Rect bounds = containerView->bounds();
    _compareView = VLImageCompareView::make(beforeImage, _finalImage, {0, 0, bounds.width(), bounds.height()});
    containerView->addSubview(_compareView);
    adsViewDidLayoutSubviews();
}

void VLResultViewController::adsViewDidAppear() { adsViewDidLayoutSubviews(); }

void VLResultViewController::adsViewDidLayoutSubviews() {
    // The old constraint is switched off before the other goes on, so that the two are not active
    // together. Either may be unconnected.
    if (activeAdConstraints)
        activeAdConstraints->setActive(false);
    if (removeAdConstraints)
        removeAdConstraints->setActive(true);
}

void VLResultViewController::prepareForSegue(ui::StoryboardSegue& segue, const std::shared_ptr<ui::Object>&) {
    // The cast picks out the segue to the adjust screen; other destinations pass through
    // untouched.
    if (auto adjust = std::dynamic_pointer_cast<VLAdjustViewController>(segue.destination())) {
        adjust->image = afterImage;
        // Two casts are needed: shared_from_this() yields a base pointer, and only the full class
        // links that base with the delegate interface.
        adjust->delegate = std::static_pointer_cast<VLAdjustViewControllerDelegate>(
            std::static_pointer_cast<VLResultViewController>(shared_from_this()));
    }
}

void VLResultViewController::applyAdjustedImage(std::shared_ptr<ui::Image> image) {
    _finalImage = std::move(image);
    // Before the first layout there is no comparison yet; the next pass builds it from
    // `_finalImage`.
    if (_compareView)
        _compareView->afterImageView()->setImage(_finalImage);
}

void VLResultViewController::popViewController(const std::shared_ptr<ui::Object>&) {
    if (auto navigation = navigationController())
        navigation->popToRootViewController(true);
}

void VLResultViewController::saveImage(const std::shared_ptr<ui::Object>&) { saveFinalImage(); }

void VLResultViewController::saveFinalImage() {
    // The save can outlast the screen, so the callbacks hold it weakly and do not keep it alive.
    std::weak_ptr<VLResultViewController> weak = std::static_pointer_cast<VLResultViewController>(shared_from_this());
    saveImageToPhotoLibrary(_finalImage, [weak](const std::optional<photos::LibraryError>& error) {
        // A failure ends here, with no icon, post-save step or event; its description has already
        // gone to the console.
        if (error)
            return;
        foundation::mainQueue().async([] {
            ProgressHUD::setColorAnimation(*gfx::Color::fromHex("3aabd2"));
            ProgressHUD::showSuccessIcon(std::nullopt, true);
        });
        foundation::mainQueue().asyncAfter(postSaveDelay, [weak] {
            // Locked once for the whole block, so the screen cannot vanish between the post-save
            // step and the checks of its type. The first event is logged even when the screen is
            // gone.
            auto screen = weak.lock();
            if (screen)
                screen->showPostSaveAdOrReview();
            services::Analytics::logEvent("EnhanceQualitySave");
            if (screen && screen->type == VLMenu::colorize)
                services::Analytics::logEvent("EnhanceColorSave");
            else if (screen && screen->type == VLMenu::lowerResolution)
                services::Analytics::logEvent("EnhanceLowSave");
            else
                services::Analytics::logEvent("EnhanceHighSave");
        });
    });
}

} // namespace velmira
