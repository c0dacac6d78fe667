/*
 * Degrades a photo through a chain of filter images that stays unrendered until degrade() draws it
 * into a bitmap. degradeImage() checks the size and runs degrade() on the processing queue;
 * degrade() turns the photo upright, then passes it through addColorNoise() and gaussianBlur().
 * The two steps fail differently: without noise the photo is still blurred, while without a blur
 * the photo comes back untouched.
 */
#include "engine/VLImageLowQuality.h"

#include "engine/EngineError.h"
#include "engine/ImageFilterHelpers.h"
#include "engine/SaveableSize.h"

#include "platform/filters/Context.h"
#include "platform/filters/Filter.h"
#include "platform/filters/Keys.h"
#include "platform/foundation/EnumErrorCategory.h"
#include "platform/graphics/ImageOrientation.h"

namespace velmira {

namespace {

// ui::Image has no mutating members, so handing the caller's own photo back as the result is
// safe: this is how a failed step returns "the very input".
std::shared_ptr<ui::Image> unchanged(const std::shared_ptr<const ui::Image>& image) {
    return std::const_pointer_cast<ui::Image>(image);
}

// The filter image turned as the photo is shown. A photo with an orientation other than up would
// otherwise come back sideways or mirrored, since the result is always upright.
std::shared_ptr<const filters::Image> upright(std::shared_ptr<const filters::Image> source, const ui::Image& photo) {
    if (photo.orientation() == ui::Image::Orientation::up)
        return source;
    // displayTransform() is given only a width and a height, so the extent's corner is first moved
    // to the origin: one starting at (10, 20) is shifted by (-10, -20).
    gfx::Rect extent = source->extent();
    return source->transformed(
        gfx::AffineTransform::translation(-extent.minX(), -extent.minY())
            .concatenating(gfx::displayTransform(photo.orientation(), extent.width(), extent.height())));
}

EngineResult<std::shared_ptr<const filters::Image>> tryGaussianBlur(const std::shared_ptr<const filters::Image>& image,
                                                                    double radius) {
    // Without the clamp the blur would mix in the transparent surroundings and fade the photo's
    // borders.
    auto clamped = image->clampedToExtent();
    auto blur = filters::Filter::make("CIGaussianBlur");
    if (!blur)
        return EngineError("no filter CIGaussianBlur");
    blur->setDefaults();
    blur->setValue(filters::kCIInputRadiusKey, radius);
    blur->setValue(filters::kCIInputImageKey, clamped);
    auto blurred = blur->outputImage();
    if (!blurred)
        return EngineError("CIGaussianBlur gave no output");
    // The clamped image has no finite extent, so the crop also gives degrade() a bounded area to
    // render.
    return blurred->cropped(image->extent());
}

} // namespace

std::error_code make_error_code(LowQualityError error) {
    // A std::error_code refers to its category by address, so the category has to be one object
    // that outlives the codes.
    static const foundation::EnumErrorCategory<LowQualityError> category(
        "LowQualityError", {{LowQualityError::preprocessFailure, "preprocessFailure"}});
    return category.code(error);
}

void VLImageLowQuality::degradeImage(std::shared_ptr<const ui::Image> image,
                                     ProcessorCompletion<ui::Image> completion) {
    // The work captures a bare this, so the shared pointer passed beside it is there to keep the
    // object alive. The size check counts pixels: 100 x 50 points at scale 2 are tested as 200 x
    // 100. A null photo skips the check, and degrade() returns null for it.
    runOnProcessingQueue<ui::Image>(
        shared_from_this(),
        [self = this, image = std::move(image)] {
            // The result has the photo's upright pixel size.
            if (image && !isSaveableSize({image->size().width * image->scale(), image->size().height * image->scale()}))
                return ProcessorResult<ui::Image>::failure(LowQualityError::preprocessFailure);
            std::shared_ptr<ui::Image> result;
            try {
                result = self->degrade(image);
            } catch (...) { // out of memory while building the chain: the photo as it was
                result = unchanged(image);
            }
            return ProcessorResult<ui::Image>::success(result);
        },
        std::move(completion));
}

std::shared_ptr<ui::Image> VLImageLowQuality::degrade(const std::shared_ptr<const ui::Image>& image) {
    if (!image)
        return nullptr;
    auto source = coreImage(*image);
    if (!source)
        return unchanged(image);
    // This comes before the noise, which is cropped to the extent it finds, and it is what lets
    // the result be labelled as up.
    source = upright(source, *image);

    // Needs no null check: addColorNoise() returns its input whenever it cannot finish.
    auto noisy = addColorNoise(source);
    auto blurred = gaussianBlur(noisy, kBlurRadius);
    if (!blurred)
        return unchanged(image);

    filters::Context context;
    auto bitmap = context.createBitmap(*blurred, blurred->extent());
    if (!bitmap)
        return unchanged(image);
    auto result = ui::Image::make(bitmap, 1, ui::Image::Orientation::up);
    return result ? result : unchanged(image);
}

std::shared_ptr<const filters::Image> VLImageLowQuality::addColorNoise(
    const std::shared_ptr<const filters::Image>& image) {
    auto generator = filters::Filter::make("CIRandomGenerator");
    if (!generator)
        return image;
    generator->setDefaults();
    auto noise = generator->outputImage();
    if (!noise)
        return image;
    // The generator's noise is unbounded, so it is cut to the photo before use.
    noise = noise->cropped(image->extent());

    // Each output channel is its vector's dot product with the noise pixel, plus the bias. Noise
    // of (0.5, 0.5, 0.5, 1) gives red and green 0.45 x 0.5 = 0.225, blue 0.8 x 0.5 + 0.2 = 0.6 and
    // alpha 1.
    auto matrix = filters::Filter::make("CIColorMatrix", {{filters::kCIInputImageKey, noise},
                                                          {"inputRVector", kNoiseRVector},
                                                          {"inputGVector", kNoiseGVector},
                                                          {"inputBVector", kNoiseBVector},
                                                          {"inputAVector", kNoiseAVector},
                                                          {"inputBiasVector", kNoiseBiasVector}});
    auto tinted = matrix ? matrix->outputImage() : nullptr;
    if (!tinted)
        return image;
    tinted = tinted->cropped(noise->extent());

    auto blend = filters::Filter::make("CISoftLightBlendMode");
    if (!blend)
        return image;
    blend->setDefaults();
    // Soft light is not symmetric: the noise must be the upper layer and the photo the background,
    // or the noise would dominate.
    blend->setValue(filters::kCIInputImageKey, tinted);
    blend->setValue(filters::kCIInputBackgroundImageKey, image);
    auto blended = blend->outputImage();
    return blended ? blended : image;
}

std::shared_ptr<const filters::Image> VLImageLowQuality::gaussianBlur(
    const std::shared_ptr<const filters::Image>& image, double radius) {
    // The caller gets only null, not which step failed; degrade() answers it with the unchanged
    // photo.
    return orNothing(tryGaussianBlur(image, radius));
}

} // namespace velmira
