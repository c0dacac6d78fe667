/*
 * Copies the part of the requested region that the buffer covers and clears the tile when some of
 * it lies outside.
 */
#include "platform/filters/nodes/PixelsSource.h"

#include <algorithm>

namespace filters::nodes {

// The base is initialised first, so the size is read before the buffer is moved.
PixelsSource::PixelsSource(Pixels pixels)
    : Node({0, 0, double(pixels.width()), double(pixels.height())}), pixels_(std::move(pixels)) {}

void PixelsSource::render(const Region& region, const Tile& out, Scratch&) const {
    Region inside = region.intersection({0, 0, pixels_.width(), pixels_.height()});
    if (inside != region)
        out.clear();
    for (int y = inside.y; y < inside.maxY(); ++y) {
        const float* src = pixels_.data() + (std::size_t(y) * pixels_.width() + inside.x) * 4;
        std::copy_n(src, 4 * inside.width, out.pixel(inside.x - region.x, y - region.y));
    }
}

} // namespace filters::nodes
