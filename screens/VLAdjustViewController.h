#pragma once
// The adjust screen: three sliders (sharpness, contrast, saturation) with a reset button each,
// over a preview of the result. The values live in the shared configuration for the whole run;
// the preview is always rendered from the unadjusted `image`, so changes never accumulate.
// Done hands the preview to the delegate (the result screen) and returns; back only returns.
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Image.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/controllers/ViewController.h"
#include "screens/VLSlider.h"

#include <memory>

namespace velmira {

class VLAdjustViewControllerDelegate {
public:
    virtual ~VLAdjustViewControllerDelegate() = default;
    virtual void applyAdjustedImage(std::shared_ptr<ui::Image> image) = 0;
};

class VLAdjustViewController : public ui::ViewController {
public:
    static const ui::ClassInfo& staticClassInfo();
    const ui::ClassInfo& classInfo() const override { return staticClassInfo(); }

    std::weak_ptr<VLAdjustViewControllerDelegate> delegate;
    std::shared_ptr<ui::Image> image;

    // Outlets.
    std::shared_ptr<ui::ImageView> imageView;
    std::shared_ptr<VLSlider> sharpnessSlider;
    std::shared_ptr<VLSlider> contrastSlider;
    std::shared_ptr<VLSlider> shadeSlider;
    std::shared_ptr<ui::Button> returnSharpnessButton;
    std::shared_ptr<ui::Button> returnContrastButton;
    std::shared_ptr<ui::Button> returnShadeButton;

    void viewDidLoad() override;

    // Actions.
    void valueChangedWithSender(const std::shared_ptr<ui::Object>& sender);
    void returnValueWithSender(const std::shared_ptr<ui::Object>& sender);
    void doneEditing();
    void popViewController(const std::shared_ptr<ui::Object>& sender);

    void configureView();
    void renderPreview();
    void applyAdjustments(const std::shared_ptr<ui::Object>& sender);
    void resetAdjustment(const std::shared_ptr<ui::Object>& sender);
    void finishEditing();
};

} // namespace velmira
