/*
 * Runs a photo through one of two super-resolution models and redraws the output at the photo's
 * own size. scaleImage() puts the work on the processing queue, where scale() chains three steps:
 * the photo is drawn into a fixed square buffer, the chosen model turns that into another buffer,
 * and this is stretched back to the photo's size. The steps throw on failure; scale() turns that
 * into a failed result and prints its description.
 */
#include "engine/VLImageScaler.h"

#include "engine/PixelBufferConversions.h"
#include "engine/SaveableSize.h"
#include "engine/StepError.h"
#include "engine/sr_heavy.h"
#include "engine/sr_light.h"

#include "platform/foundation/Console.h"
#include "platform/foundation/EnumErrorCategory.h"
#include "platform/ui/views/ImageCanvas.h"
#include "platform/video/PixelBufferImage.h"

#include <string>

namespace velmira {

namespace {

// Draws IMAGE stretched over a new canvas of SIZE points at scale 1.
EngineResult<std::shared_ptr<ui::Image>> redrawn(const ui::Image& image, gfx::Size size) {
    // draw() below names no target, so the canvas has to stay in scope until its image has been
    // taken. Scale 1 makes points equal pixels: a size of 512 x 512 gives exactly that many
    // pixels.
    const ui::ImageCanvas::Scope canvas(size, false, 1.0);
    if (!canvas)
        return EngineError("no canvas of " + std::to_string(size.width) + " x " + std::to_string(size.height));
    image.draw(gfx::Rect{0, 0, size.width, size.height});
    auto result = canvas.image();
    if (!result)
        return EngineError("the canvas gave no image");
    return result;
}

// Loads MODEL for this one prediction and reads its "activation_out" image. The model's own
// error is dropped: any load or prediction failure is a preprocess one.
template <class Model, class Input>
std::shared_ptr<video::PixelBuffer> predictWith(std::shared_ptr<video::PixelBuffer> buffer) {
    constexpr auto error = ImageScalerError::preprocessFailure;
    return runStep(error, [&] {
        // Constructed inside the step so that a load failure is converted like a prediction
        // failure, and so that the model is released as soon as the step ends.
        const Model model(ml::ModelConfiguration{});
        const auto value =
            model.prediction(Input(std::move(buffer)), ml::PredictionOptions{}).featureValue("activation_out");
        // A missing output and an output that holds no image buffer fail alike.
        return required(value ? value->imageBufferValue() : nullptr, error);
    });
}

} // namespace

std::optional<ScalerOption> scalerOptionFromRawValue(int rawValue) {
    // Numbers such as 2 or -1 are refused here rather than cast, because predictSuperResolution()
    // runs sr_light for whatever is not high.
    if (rawValue == 0 || rawValue == 1)
        return static_cast<ScalerOption>(rawValue);
    return std::nullopt;
}

std::error_code make_error_code(ImageScalerError error) {
    static const foundation::EnumErrorCategory<ImageScalerError> category(
        "ImageScalerError", {{ImageScalerError::preprocessFailure, "preprocessFailure"},
                             {ImageScalerError::postprocessFailure, "postprocessFailure"}});
    return category.code(error);
}

const gfx::Size& scalerInputSize() {
    static const gfx::Size size{512, 512};
    return size;
}

void VLImageScaler::scaleImage(std::shared_ptr<const ui::Image> image, ScalerOption option,
                               ProcessorCompletion<ui::Image> completion) {
    // shared_from_this() needs an object already owned by a shared pointer and throws
    // std::bad_weak_ptr otherwise.
    runOnProcessingQueue<ui::Image>(
        shared_from_this(),
        [self = this, image = std::move(image), option] {
            if (!image) { // nothing to draw: fails where drawing it would
                const ProcessorError error(ImageScalerError::preprocessFailure);
                // Printed here because this path returns before scale(), which prints its own
                // failures.
                foundation::Console::print(error.localizedDescription());
                return ProcessorResult<ui::Image>::failure(error);
            }
            return self->scale(*image, option);
        },
        std::move(completion));
}

ProcessorResult<ui::Image> VLImageScaler::scale(const ui::Image& image, ScalerOption option) {
    // Each step needs the buffer of the one before, and an exception in one skips the rest. output
    // can be dereferenced because predictWith() throws rather than return null. The photo's size
    // is passed in again at the end, since the square buffer no longer carries it.
    auto result = guardedResult<ui::Image>([&] {
        auto buffer = preprocessForScaling(image);
        auto output = predictSuperResolution(std::move(buffer), option);
        return redrawToInputSize(*output, image.size());
    });
    if (const auto* error = result.error())
        foundation::Console::print(error->localizedDescription());
    return result;
}

std::shared_ptr<video::PixelBuffer> VLImageScaler::preprocessForScaling(const ui::Image& image) {
    constexpr auto error = ImageScalerError::preprocessFailure;
    // The result has the photo's size in points as its pixels: one that could not be saved is
    // refused before the model runs.
    if (!isSaveableSize(image.size()))
        throw StepError(error);
    return runStep(error, [&] { // no memory for the square, for instance
        // Both axes are scaled separately to fill the square, so the aspect ratio is lost for now:
        // a 1024 x 768 photo shrinks to 1/2 across and 2/3 down.
        const auto square = required(redrawn(image, scalerInputSize()), error);
        return required(pixelBuffer(*square), error);
    });
}

std::shared_ptr<video::PixelBuffer> VLImageScaler::predictSuperResolution(std::shared_ptr<video::PixelBuffer> buffer,
                                                                          ScalerOption option) {
    if (option == ScalerOption::high)
        return predictWith<sr_heavy, sr_heavyInput>(std::move(buffer));
    return predictWith<sr_light, sr_lightInput>(std::move(buffer));
}

std::shared_ptr<ui::Image> VLImageScaler::redrawToInputSize(video::PixelBuffer& output, gfx::Size size) {
    constexpr auto error = ImageScalerError::postprocessFailure;
    return runStep(error, [&] { // no memory for a photo-sized canvas, for instance
        std::shared_ptr<const gfx::Bitmap> bitmap;
        // The status is tested first; the required() below then also catches a success that left
        // no bitmap.
        if (video::createImageFromPixelBuffer(output, bitmap) != video::kCVReturnSuccess)
            throw StepError(error);
        const auto modelImage = required(ui::Image::make(required(std::move(bitmap), error), 1.0), error);
        // Stretching to the photo's size undoes the squeeze into the square, whatever size the
        // model's output has.
        return required(redrawn(*modelImage, size), error);
    });
}

} // namespace velmira
