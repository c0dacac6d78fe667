/*
 * Builds a two-stage filter chain in which the unsharp mask's output becomes the input of the
 * colour controls. The filters are made anew in each call and the service holds no data members,
 * so one call leaves nothing behind for the next.
 */
#include "engine/VLFilterService.h"

#include "platform/filters/Filter.h"
#include "platform/filters/Keys.h"

namespace velmira {

VLFilterService& VLFilterService::shared() {
    static VLFilterService service; // initialised once, even when two threads ask at once
    return service;
}

std::shared_ptr<const filters::Image> VLFilterService::applyFilters(
    const std::shared_ptr<const filters::Image>& image, const std::vector<foundation::Number>& values) const {
    // Guards the reads of values[0] to values[2] below; a fourth or later number is ignored.
    if (values.size() < 3)
        return image;

    auto unsharp = filters::Filter::make("CIUnsharpMask");
    if (!unsharp)
        return image;
    unsharp->setDefaults();
    unsharp->setValue(filters::kCIInputImageKey, image);
    unsharp->setValue(filters::kCIInputRadiusKey, kUnsharpRadius);
    unsharp->setValue(filters::kCIInputIntensityKey, values[0].doubleValue());
    auto sharpened = unsharp->outputImage();
    if (!sharpened)
        return image;

    auto controls = filters::Filter::make("CIColorControls");
    if (!controls)
        return image;
    controls->setDefaults();
    controls->setValue(filters::kCIInputImageKey, sharpened);
    controls->setValue(filters::kCIInputSaturationKey, values[2].doubleValue());
    controls->setValue(filters::kCIInputBrightnessKey, kBrightness);
    controls->setValue(filters::kCIInputContrastKey, values[1].doubleValue());
    auto adjusted = controls->outputImage();
    // Falling back to sharpened here would hand out a half-adjusted photo, so the input is
    // returned instead.
    return adjusted ? adjusted : image;
}

} // namespace velmira
