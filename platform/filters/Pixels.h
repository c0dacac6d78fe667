#pragma once
// An owned rectangle of float pixels: the filter graph's own image buffer. It is both a source
// (Image::withPixels) and what a context renders into when the caller wants the floats
// (Context::renderPixels). Pixels are RGBA with premultiplied alpha, as everywhere in the graph.
#include "platform/filters/Tile.h"

#include <vector>

namespace filters {

struct Pixel {
    float r = 0, g = 0, b = 0, a = 0;
    friend bool operator==(const Pixel&, const Pixel&) = default;
};

class Pixels {
public:
    Pixels() = default;
    Pixels(int width, int height); // transparent black
    // width x height pixels, all of one value.
    Pixels(int width, int height, Pixel fill);

    int width() const { return width_; }
    int height() const { return height_; }
    bool isEmpty() const { return width_ <= 0 || height_ <= 0; }

    Pixel at(int x, int y) const;
    void set(int x, int y, Pixel p);

    Tile tile() { return {data_.data(), 4 * std::ptrdiff_t(width_), width_, height_}; }
    const float* data() const { return data_.data(); }

private:
    int width_ = 0, height_ = 0;
    std::vector<float> data_;
};

} // namespace filters
