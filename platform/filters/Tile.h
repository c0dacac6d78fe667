#pragma once
// A view of pixels a node writes into: rows of premultiplied RGBA floats, four per pixel, with
// `stride` floats from one row to the next. The view does not own its memory.
#include <cstddef>

namespace filters {

struct Tile {
    float* data = nullptr;
    std::ptrdiff_t stride = 0; // floats per row
    int width = 0, height = 0;

    float* row(int y) const { return data + y * stride; }
    float* pixel(int x, int y) const { return row(y) + 4 * x; }
    // The part of this tile that starts at (x, y) and is w x h pixels large.
    Tile sub(int x, int y, int w, int h) const { return {pixel(x, y), stride, w, h}; }
    void clear() const;
};

} // namespace filters
