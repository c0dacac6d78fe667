#pragma once
// The result screen: the processed image against the image that went into the processor in the
// before/after comparison (rebuilt at every layout pass, so it always fills its container and
// shows the current final image), the way to the adjust screen and back, and the save to the
// photo library with the success icon, the post-save step 1.5 s later and the two analytics
// events. Its back action returns straight to the home menu.
#include "screens/VLMenu.h"
#include "platform/foundation/URL.h"
#include "platform/photos/LibraryError.h"
#include "platform/ui/views/Image.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/LayoutConstraint.h"
#include "platform/ui/controllers/ViewController.h"
#include "screens/VLAdjustViewController.h"
#include "screens/VLImageCompareView.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace velmira {

class VLResultViewController : public ui::ViewController, public VLAdjustViewControllerDelegate {
public:
    static const ui::ClassInfo& staticClassInfo();
    const ui::ClassInfo& classInfo() const override { return staticClassInfo(); }

    // Outlets.
    std::shared_ptr<ui::Label> titleLabel;
    std::shared_ptr<ui::View> containerView;
    std::shared_ptr<ui::LayoutConstraint> removeAdConstraints;
    std::shared_ptr<ui::LayoutConstraint> activeAdConstraints;

    VLMenu type = VLMenu::superResolution;
    std::shared_ptr<ui::Image> beforeImage;
    // The processor's result; every visit to the adjust screen starts from it.
    std::shared_ptr<ui::Image> afterImage;
    // What the comparison shows as after and what is saved: the result or its last adjustment.
    std::shared_ptr<ui::Image> _finalImage;
    std::shared_ptr<VLImageCompareView> _compareView;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidLayoutSubviews() override;
    void prepareForSegue(ui::StoryboardSegue& segue, const std::shared_ptr<ui::Object>& sender) override;

    // VLAdjustViewControllerDelegate.
    void applyAdjustedImage(std::shared_ptr<ui::Image> image) override;

    // Actions.
    void popViewController(const std::shared_ptr<ui::Object>& sender);
    void saveImage(const std::shared_ptr<ui::Object>& sender);
    void saveFinalImage();

    // Keep the layout without a banner area.
    void adsViewDidAppear();
    void adsViewDidLayoutSubviews();
    // The post-save step (consent/VLResultViewController+PostSave.cpp).
    void showPostSaveAdOrReview();
};

// Saves as a new asset of the user's photo library; the completion runs on the main queue with
// the error, if any, after the console line "Saved successfully" or the error's description.
using SaveCompletion = std::function<void(const std::optional<photos::LibraryError>& error)>;
void saveImageToPhotoLibrary(std::shared_ptr<ui::Image> image, SaveCompletion completion = {});
void saveVideoToPhotoLibrary(const foundation::URL& fileURL, SaveCompletion completion = {});

} // namespace velmira
