/*
 * Stores rows without padding, four floats a pixel, so pixel (x, y) starts at float (y * width +
 * x) * 4; at and set need coordinates inside the buffer.
 */
#include "platform/filters/Pixels.h"

#include <algorithm>
#include <cstddef>

namespace filters {

Pixels::Pixels(int width, int height) : Pixels(width, height, Pixel{}) {}

// Negative sizes become 0 before data_ is sized, which relies on data_ being declared last.
Pixels::Pixels(int width, int height, Pixel fill)
    : width_(std::max(width, 0)), height_(std::max(height, 0)), data_(std::size_t(4) * width_ * height_) {
    for (std::size_t i = 0; i < data_.size(); i += 4)
        data_[i] = fill.r, data_[i + 1] = fill.g, data_[i + 2] = fill.b, data_[i + 3] = fill.a;
}

Pixel Pixels::at(int x, int y) const {
    const float* p = &data_[(std::size_t(y) * width_ + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

void Pixels::set(int x, int y, Pixel v) {
    float* p = &data_[(std::size_t(y) * width_ + x) * 4];
    p[0] = v.r, p[1] = v.g, p[2] = v.b, p[3] = v.a;
}

} // namespace filters
