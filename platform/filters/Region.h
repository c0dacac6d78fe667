#pragma once
// A rectangle of whole pixels: what a render asks of a node. Pixel (x, y) covers the square
// [x, x+1) x [y, y+1) of the image plane; y grows downwards, as in the bitmaps.
#include "platform/graphics/Geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace filters {

struct Region {
    int x = 0, y = 0, width = 0, height = 0;

    int maxX() const { return x + width; }
    int maxY() const { return y + height; }
    bool isEmpty() const { return width <= 0 || height <= 0; }
    std::int64_t area() const { return isEmpty() ? 0 : std::int64_t(width) * height; }

    bool contains(const Region& other) const {
        return other.x >= x && other.y >= y && other.maxX() <= maxX() && other.maxY() <= maxY();
    }
    Region intersection(const Region& other) const {
        int x0 = std::max(x, other.x), y0 = std::max(y, other.y);
        int x1 = std::min(maxX(), other.maxX()), y1 = std::min(maxY(), other.maxY());
        if (x1 <= x0 || y1 <= y0)
            return {};
        return {x0, y0, x1 - x0, y1 - y0};
    }
    Region grownBy(int dx, int dy) const { return {x - dx, y - dy, width + 2 * dx, height + 2 * dy}; }

    // The pixels whose centres lie inside `rect`; coordinates are kept within +-2^29 so that an
    // unbounded extent still gives a usable region.
    static Region covering(const gfx::Rect& rect) {
        auto bound = [](double v) {
            constexpr double limit = 1 << 29;
            return int(std::clamp(std::ceil(v - 0.5), -limit, limit));
        };
        int x0 = bound(rect.minX()), y0 = bound(rect.minY());
        int x1 = bound(rect.maxX()), y1 = bound(rect.maxY());
        if (x1 <= x0 || y1 <= y0)
            return {};
        return {x0, y0, x1 - x0, y1 - y0};
    }
    gfx::Rect rect() const { return {double(x), double(y), double(width), double(height)}; }

    friend bool operator==(const Region&, const Region&) = default;
};

} // namespace filters
