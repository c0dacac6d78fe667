/*
 * Turns slider moves and reset taps into values in the shared configuration, then renders again
 * from those values. Both paths end in renderPreview, which filters the image and puts a new
 * bitmap into imageView. finishEditing takes its picture from imageView, so the delegate receives
 * exactly what is on display. The image has to be set before the view loads, because viewDidLoad
 * already renders.
 */
#include "screens/VLAdjustViewController.h"

#include "screens/VLConfiguration.h"
#include "engine/ImageFilterHelpers.h"
#include "engine/VLFilterService.h"
#include "platform/filters/Context.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/scenes/Outlets.h"

namespace velmira {

const ui::ClassInfo& VLAdjustViewController::staticClassInfo() {
    static const ui::ClassInfo info = [] {
        ui::ClassInfo c("VLAdjustViewController", &ViewController::staticClassInfo());
        // Outlet and action names are plain strings, so renaming a member leaves them unchanged
        // and the compiler reports no mismatch.
        ui::registerOutlet(c, "imageView", &VLAdjustViewController::imageView);
        ui::registerOutlet(c, "sharpnessSlider", &VLAdjustViewController::sharpnessSlider);
        ui::registerOutlet(c, "contrastSlider", &VLAdjustViewController::contrastSlider);
        ui::registerOutlet(c, "shadeSlider", &VLAdjustViewController::shadeSlider);
        ui::registerOutlet(c, "returnSharpnessButton", &VLAdjustViewController::returnSharpnessButton);
        ui::registerOutlet(c, "returnContrastButton", &VLAdjustViewController::returnContrastButton);
        ui::registerOutlet(c, "returnShadeButton", &VLAdjustViewController::returnShadeButton);
        // A trailing colon in the name marks an action that receives its sender; doneEditing takes
        // none and has no colon.
        c.action<VLAdjustViewController>("valueChangedWithSender:", &VLAdjustViewController::valueChangedWithSender)
            .action<VLAdjustViewController>("returnValueWithSender:", &VLAdjustViewController::returnValueWithSender)
            .action<VLAdjustViewController>("doneEditing", &VLAdjustViewController::doneEditing)
            .action<VLAdjustViewController>("popViewController:", &VLAdjustViewController::popViewController);
        return c;
    }();
    return info;
}

void VLAdjustViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    configureView();
}

void VLAdjustViewController::valueChangedWithSender(const std::shared_ptr<ui::Object>& sender) {
    applyAdjustments(sender);
}

void VLAdjustViewController::returnValueWithSender(const std::shared_ptr<ui::Object>& sender) {
    resetAdjustment(sender);
}

void VLAdjustViewController::doneEditing() { finishEditing(); }

void VLAdjustViewController::popViewController(const std::shared_ptr<ui::Object>&) {
    if (auto navigation = navigationController())
        navigation->popViewController(true);
}

void VLAdjustViewController::configureView() {
    // Shown first, so the screen has a picture even if renderPreview returns early.
    imageView->setImage(image);
    // The title a slider arrives with is the translation key and is overwritten by its
    // translation, so this step is meant to run once per slider.
    for (auto& slider : {sharpnessSlider, contrastSlider, shadeSlider})
        if (slider && slider->title())
            slider->setTitle(foundation::localized(*slider->title()));
    renderPreview();
}

void VLAdjustViewController::renderPreview() {
    if (!image)
        return;
    auto input = coreImage(*image);
    if (!input)
        return;
    auto& configuration = VLConfiguration::shared();
    // The values carry no names: their order, sharpness, contrast, saturation, is what tells the
    // filters apart.
    std::vector<foundation::Number> values = {configuration.currentUnsharpIntensityValue,
                                              configuration.currentContrastValue, configuration.currentSaturationValue};
    auto output = VLFilterService::shared().applyFilters(input, values);
    filters::Context context;
    auto bitmap = context.createBitmap(*output, output->extent());
    if (!bitmap)
        return; // the preview keeps what it showed
    // Scale 1 makes one pixel one point, so the preview's size in points is the bitmap's size in
    // pixels.
    imageView->setImage(ui::Image::make(bitmap, 1));
}

void VLAdjustViewController::applyAdjustments(const std::shared_ptr<ui::Object>& sender) {
    auto& configuration = VLConfiguration::shared();
    if (auto slider = std::dynamic_pointer_cast<VLSlider>(sender)) {
        foundation::Number value(slider->value());
        // Sliders are told apart by identity, and shadeSlider drives the saturation value. A
        // sender that is no slider stores nothing, yet the preview is still rendered.
        if (slider == sharpnessSlider)
            configuration.currentUnsharpIntensityValue = value;
        else if (slider == contrastSlider)
            configuration.currentContrastValue = value;
        else if (slider == shadeSlider)
            configuration.currentSaturationValue = value;
    }
    renderPreview();
}

void VLAdjustViewController::resetAdjustment(const std::shared_ptr<ui::Object>& sender) {
    auto& configuration = VLConfiguration::shared();
    // Without the null test, a null sender would equal a button outlet that is not connected and
    // reset its value.
    if (sender && sender == returnSharpnessButton) {
        configuration.currentUnsharpIntensityValue = configuration.defaultUnsharpIntensityValue;
        // The stored value and the slider are set separately. With contrast at 1.4, a reset must
        // bring both back to 1, or the thumb would disagree with the preview.
        sharpnessSlider->setValue(configuration.defaultUnsharpIntensityValue.floatValue());
    } else if (sender && sender == returnContrastButton) {
        configuration.currentContrastValue = configuration.defaultContrastValue;
        contrastSlider->setValue(configuration.defaultContrastValue.floatValue());
    } else if (sender && sender == returnShadeButton) {
        configuration.currentSaturationValue = configuration.defaultSaturationValue;
        shadeSlider->setValue(configuration.defaultSaturationValue.floatValue());
    }
    renderPreview();
}

void VLAdjustViewController::finishEditing() {
    // The delegate is held weakly: if it is gone, the picture is dropped and the screen still
    // closes. It is told before the pop begins.
    if (auto told = delegate.lock())
        told->applyAdjustedImage(imageView->image());
    if (auto navigation = navigationController())
        navigation->popViewController(true);
}

} // namespace velmira
