#pragma once
// Operations on raw pixel regions in memory (the platform's vImage): smooth scaling of 8-bit
// four-channel pixels and conversion of three float planes to interleaved bytes. A region is a
// pointer, a size and a row stride in bytes; nothing is allocated for the caller.
#include "platform/video/Constants.h"

#include <cstddef>
#include <cstdint>

namespace video {

struct ImageBuffer {
    void* data = nullptr;
    size_t height = 0;
    size_t width = 0;
    size_t rowBytes = 0;
};

// Scales the source region into the whole destination region, the four channels alike (so any
// channel order works). Shrinking averages; enlarging interpolates (gfx::Resampler). An empty
// destination is no work; an empty source, rows shorter than width x 4 bytes or overlapping
// regions are refused. `temporaryBuffer` may be null.
[[nodiscard]] ImageError scaleARGB8888(const ImageBuffer& source, const ImageBuffer& destination, void* temporaryBuffer,
                                       uint32_t flags);

// Maps each float from [minimum, maximum] to 0..255 (rounded, clamped; not-a-number gives 0) and
// interleaves the planes into the destination as blue, green, red, then `alpha`. All four
// regions must have the same size; minimum must differ from maximum.
[[nodiscard]] ImageError convertPlanarFToBGRX8888(const ImageBuffer& blue, const ImageBuffer& green,
                                                  const ImageBuffer& red, uint8_t alpha, const ImageBuffer& destination,
                                                  const float maximum[4], const float minimum[4], uint32_t flags);

} // namespace video
