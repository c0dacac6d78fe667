#pragma once
// Whether a processor's result can be saved. The photo library writes a photo as a JPEG (a PNG
// only when it has transparency), and a JPEG holds no side longer than
// gfx::ImageCodec::maxJPEGSide pixels. A processor refuses a photo whose result would be larger
// at once, with its preprocessFailure, instead of showing a result that Save must then refuse.
#include "platform/graphics/Geometry.h"
#include "platform/graphics/ImageCodec.h"

namespace velmira {

// Both sides of PIXELSIZE more than zero and at most what a JPEG holds.
[[nodiscard]] inline bool isSaveableSize(gfx::Size pixelSize) {
    constexpr double longest = gfx::ImageCodec::maxJPEGSide;
    return pixelSize.width > 0 && pixelSize.height > 0 && pixelSize.width <= longest && pixelSize.height <= longest;
}

} // namespace velmira
