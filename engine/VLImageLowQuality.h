#pragma once
// The lower-resolution processor: lays a dim, blue-leaning random noise over the photo in soft
// light and blurs the whole, so the result looks like a poor capture of the same scene at the
// same pixel size. The chain is built lazily on the filter graph and rendered once. A run follows
// the processor contract (engine/ProcessingQueue.h) and completes with an image: every step that
// fails falls back to an image (see degrade()). Only a photo whose result could not be saved
// (engine/SaveableSize.h) fails, at once, with LowQualityError::preprocessFailure: the photo
// itself, the fallback, could not be saved either.
#include "engine/ProcessingQueue.h"

#include "platform/filters/Image.h"
#include "platform/filters/Vector.h"
#include "platform/ui/views/Image.h"

#include <memory>
#include <system_error>

namespace velmira {

enum class LowQualityError : int { preprocessFailure = 0 };
// Category "LowQualityError"; a code's message is the case name ("preprocessFailure").
[[nodiscard]] std::error_code make_error_code(LowQualityError error);
} // namespace velmira
template <>
struct std::is_error_code_enum<velmira::LowQualityError> : std::true_type {};
namespace velmira {

class VLImageLowQuality : public std::enable_shared_from_this<VLImageLowQuality> {
public:
    // The tint of the noise ("CIColorMatrix"): each vector weighs the noise's (r, g, b, a).
    static constexpr filters::Vector kNoiseRVector{0.45, 0, 0, 0};
    static constexpr filters::Vector kNoiseGVector{0, 0.45, 0, 0};
    static constexpr filters::Vector kNoiseBVector{0, 0, 0.8, 0};
    static constexpr filters::Vector kNoiseAVector{0, 0, 0, 1};
    static constexpr filters::Vector kNoiseBiasVector{0, 0, 0.2, 0};
    // The blur's radius ("CIGaussianBlur", kCIInputRadiusKey).
    static constexpr double kBlurRadius = 2.1;

    // The entry. Call on the main thread on an object made with std::make_shared, one per run.
    // The completion gets a success: the degraded image, or the photo itself when a step failed;
    // or, for a photo whose result could not be saved, LowQualityError::preprocessFailure.
    void degradeImage(std::shared_ptr<const ui::Image> image, ProcessorCompletion<ui::Image> completion);

    // The synchronous chain: noise, blur, one render; an image at scale 1, upright, of the photo's
    // upright pixel size. The photo itself when it has no filter image, the blur cannot be made
    // or the render gives no bitmap.
    [[nodiscard]] std::shared_ptr<ui::Image> degrade(const std::shared_ptr<const ui::Image>& image);

    // The tinted noise over `image` in soft light; `image` itself when a filter or an output is
    // missing.
    [[nodiscard]] std::shared_ptr<const filters::Image> addColorNoise(
        const std::shared_ptr<const filters::Image>& image);

    // `image` blurred with its edges repeated outward, cropped back to its extent; nothing when
    // the blur filter or its output is missing.
    [[nodiscard]] std::shared_ptr<const filters::Image> gaussianBlur(const std::shared_ptr<const filters::Image>& image,
                                                                     double radius);
};

} // namespace velmira
