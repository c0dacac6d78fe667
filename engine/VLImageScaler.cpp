#include "engine/VLImageScaler.h"

#include "engine/PixelBufferConversions.h"
#include "engine/sr_heavy.h"
#include "engine/sr_light.h"

#include "platform/foundation/Console.h"
#include "platform/ui/ImageCanvas.h"
#include "platform/video/PixelBufferImage.h"

#include <string>

namespace velmira {

namespace {

class ImageScalerErrorCategory : public std::error_category {
public:
    const char* name() const noexcept override { return "ImageScalerError"; }
    std::string message(int value) const override {
        if (value == 1 || value == 2)
            return caseName(static_cast<ImageScalerError>(value - 1));
        return "unknown ImageScalerError";
    }
};

// Draws IMAGE stretched over a new canvas of SIZE points at scale 1; the canvas is closed on
// every path. Nothing when no canvas can be made or it yields no image.
std::shared_ptr<ui::Image> redrawn(const ui::Image& image, gfx::Size size) {
    if (!ui::ImageCanvas::begin(size, false, 1.0))
        return nullptr;
    struct CloseCanvas {
        ~CloseCanvas() { ui::ImageCanvas::end(); }
    } close;
    image.draw(gfx::Rect{0, 0, size.width, size.height});
    return ui::ImageCanvas::imageFromCurrent();
}

// Loads MODEL for this one prediction and reads its "activation_out" image.
template <class Model, class Input>
std::shared_ptr<video::PixelBuffer> predictWith(std::shared_ptr<video::PixelBuffer> buffer) {
    const Input input(std::move(buffer));
    std::optional<ml::FeatureValue> value;
    try {
        const Model model(ml::ModelConfiguration{});
        value = model.prediction(input, ml::PredictionOptions{}).featureValue("activation_out");
    } catch (const std::exception&) {
        // The framework's own error is dropped: any load or prediction failure is a preprocess one.
        throw ImageScalerError::preprocessFailure;
    }
    if (!value || !value->imageBufferValue())
        throw ImageScalerError::preprocessFailure;
    return value->imageBufferValue();
}

} // namespace

std::optional<ScalerOption> scalerOptionFromRawValue(int rawValue) {
    if (rawValue == 0 || rawValue == 1)
        return static_cast<ScalerOption>(rawValue);
    return std::nullopt;
}

const char* caseName(ImageScalerError error) {
    return error == ImageScalerError::preprocessFailure ? "preprocessFailure" : "postprocessFailure";
}

const std::error_category& imageScalerErrorCategory() {
    static const ImageScalerErrorCategory category;
    return category;
}

std::error_code make_error_code(ImageScalerError error) {
    return {static_cast<int>(error) + 1, imageScalerErrorCategory()};
}

const gfx::Size& scalerInputSize() {
    static const gfx::Size size{512, 512};
    return size;
}

void VLImageScaler::scaleImage(std::shared_ptr<const ui::Image> image, ScalerOption option,
                               ProcessorCompletion<ui::Image> completion) {
    runOnProcessingQueue<ui::Image>(
        shared_from_this(),
        [self = this, image = std::move(image), option] {
            if (!image) { // nothing to draw: fails where drawing it would
                foundation::Console::print(caseName(ImageScalerError::preprocessFailure));
                return ProcessorResult<ui::Image>::failure(ImageScalerError::preprocessFailure);
            }
            return self->scale(*image, option);
        },
        std::move(completion));
}

ProcessorResult<ui::Image> VLImageScaler::scale(const ui::Image& image, ScalerOption option) {
    try {
        auto buffer = preprocessForScaling(image);
        auto output = predictSuperResolution(std::move(buffer), option);
        return ProcessorResult<ui::Image>::success(redrawToInputSize(*output, image.size()));
    } catch (ImageScalerError error) {
        foundation::Console::print(caseName(error));
        return ProcessorResult<ui::Image>::failure(error);
    }
}

std::shared_ptr<video::PixelBuffer> VLImageScaler::preprocessForScaling(const ui::Image& image) {
    std::shared_ptr<video::PixelBuffer> buffer;
    try {
        if (const auto square = redrawn(image, scalerInputSize()))
            buffer = pixelBuffer(*square);
    } catch (const std::exception&) { // no memory for the square, for instance
    }
    if (!buffer)
        throw ImageScalerError::preprocessFailure;
    return buffer;
}

std::shared_ptr<video::PixelBuffer> VLImageScaler::predictSuperResolution(std::shared_ptr<video::PixelBuffer> buffer,
                                                                          ScalerOption option) {
    if (option == ScalerOption::high)
        return predictWith<sr_heavy, sr_heavyInput>(std::move(buffer));
    return predictWith<sr_light, sr_lightInput>(std::move(buffer));
}

std::shared_ptr<ui::Image> VLImageScaler::redrawToInputSize(video::PixelBuffer& output, gfx::Size size) {
    std::shared_ptr<ui::Image> result;
    try {
        std::shared_ptr<const gfx::Bitmap> bitmap;
        if (video::createImageFromPixelBuffer(output, bitmap) != video::kCVReturnSuccess || !bitmap)
            throw ImageScalerError::postprocessFailure;
        if (const auto modelImage = ui::Image::make(std::move(bitmap), 1.0))
            result = redrawn(*modelImage, size);
    } catch (const std::exception&) { // no memory for a photo-sized canvas, for instance
    }
    if (!result)
        throw ImageScalerError::postprocessFailure;
    return result;
}

} // namespace velmira
