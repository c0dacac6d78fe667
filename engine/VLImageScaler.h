#pragma once
// The super-resolution processor. Whatever the photo's size, the model sees one 512 x 512 square
// (the photo stretched into it); its output is stretched back to the photo's size in points, at
// scale 1. A run follows the processor contract (engine/ProcessingQueue.h): entered on the main
// thread, worked on processingQueue, completed once on the main queue. A failed run prints one
// console line, the error's case name, and completes with that ImageScalerError; anything that
// goes wrong inside a step (the model's own error included) is that step's case.
#include "engine/ProcessingQueue.h"

#include "platform/graphics/Geometry.h"
#include "platform/ui/views/Image.h"
#include "platform/video/PixelBuffer.h"

#include <memory>
#include <optional>
#include <system_error>

namespace velmira {

// The quality choice: `high` runs sr_heavy, `low` runs sr_light.
enum class ScalerOption : int { low = 0, high = 1 };
// The option of a raw value; nothing for any value but 0 and 1.
[[nodiscard]] std::optional<ScalerOption> scalerOptionFromRawValue(int rawValue);

enum class ImageScalerError : int { preprocessFailure = 0, postprocessFailure = 1 };
// Category "ImageScalerError"; a code's message is the case name ("preprocessFailure").
[[nodiscard]] std::error_code make_error_code(ImageScalerError error);
} // namespace velmira
template <>
struct std::is_error_code_enum<velmira::ImageScalerError> : std::true_type {};
namespace velmira {

// The model's input size: 512 x 512 points of a scale-1 canvas, so 512 x 512 pixels.
const gfx::Size& scalerInputSize();

class VLImageScaler : public std::enable_shared_from_this<VLImageScaler> {
public:
    // The entry. Call on the main thread on an object made with std::make_shared, one per run.
    void scaleImage(std::shared_ptr<const ui::Image> image, ScalerOption option,
                    ProcessorCompletion<ui::Image> completion);

    // The synchronous body; never throws.
    [[nodiscard]] ProcessorResult<ui::Image> scale(const ui::Image& image, ScalerOption option);

    // The steps of the body; each throws a StepError of one ImageScalerError.
    // The image stretched to a 512 x 512 32ARGB buffer. A photo whose result could not be saved
    // (engine/SaveableSize.h) fails here, before any work.
    [[nodiscard]] std::shared_ptr<video::PixelBuffer> preprocessForScaling(const ui::Image& image);
    // The model's output buffer (sr_heavy for high, sr_light for low), loaded for this call only.
    [[nodiscard]] std::shared_ptr<video::PixelBuffer> predictSuperResolution(std::shared_ptr<video::PixelBuffer> buffer,
                                                                             ScalerOption option);
    // The output buffer as an image of SIZE points at scale 1, stretched to fill it.
    [[nodiscard]] std::shared_ptr<ui::Image> redrawToInputSize(video::PixelBuffer& output, gfx::Size size);
};

} // namespace velmira
