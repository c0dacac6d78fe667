#pragma once
// The adjust filters: sharpening by an unsharp mask, then contrast and saturation by colour
// controls, built as an unrendered chain on the filter graph for the caller to render.
#include "platform/filters/Image.h"
#include "platform/foundation/Number.h"

#include <memory>
#include <vector>

namespace velmira {

class VLFilterService {
public:
    // The one service, made on first use (safely from any thread) and kept for the whole run.
    static VLFilterService& shared();

    // The unsharp mask's radius ("CIUnsharpMask", kCIInputRadiusKey).
    static constexpr double kUnsharpRadius = 2.5;
    // The colour controls' brightness ("CIColorControls", kCIInputBrightnessKey): never changed.
    static constexpr int kBrightness = 0;

    // `image` sharpened with intensity values[0], then given contrast values[1] and saturation
    // values[2]. `image` itself for fewer than three values or when a filter or an output is
    // missing: a result is either fully adjusted or the untouched input. Safe from any thread.
    std::shared_ptr<const filters::Image> applyFilters(const std::shared_ptr<const filters::Image>& image,
                                                       const std::vector<foundation::Number>& values) const;

    VLFilterService(const VLFilterService&) = delete;
    VLFilterService& operator=(const VLFilterService&) = delete;

private:
    VLFilterService() = default;
};

} // namespace velmira
