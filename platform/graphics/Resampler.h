#pragma once
// Smooth scaling of 8-bit images of 1 to 4 interleaved channels, every channel alike (so the
// channel order does not matter). Shrinking on both axes averages the covered area; any other
// scaling interpolates bilinearly between pixel centres.
//
// resample() is the fast path (OpenCV). resampleReference() is the plain version of the same rule
// that tests compare it with; the two agree to within one step per channel.
#include <cstddef>
#include <cstdint>

namespace gfx {

struct ConstPixelRegion {
    const uint8_t* data = nullptr;
    int width = 0;
    int height = 0;
    size_t bytesPerRow = 0;
};

struct PixelRegion {
    uint8_t* data = nullptr;
    int width = 0;
    int height = 0;
    size_t bytesPerRow = 0;
};

// The two regions must not overlap. Empty regions are left alone.
void resample(const ConstPixelRegion& source, const PixelRegion& destination, int channels);
void resampleReference(const ConstPixelRegion& source, const PixelRegion& destination, int channels);

} // namespace gfx
