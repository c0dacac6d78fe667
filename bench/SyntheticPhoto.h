#pragma once
// A photo-sized image for benchmarks: a horizontal ramp with a little fixed noise, B, G, R and an
// unused byte per pixel, as the JPEG decoder delivers photos.
#include "platform/graphics/Bitmap.h"
#include "platform/ui/views/Image.h"

#include <random>
#include <vector>

namespace bench {

inline std::shared_ptr<ui::Image> syntheticPhoto(int width, int height) {
    std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4);
    std::mt19937 random(1);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = uint8_t((i / 4 % size_t(width)) * 255 / size_t(width) + random() % 16);
    return ui::Image::make(
        gfx::Bitmap::copy(width, height, gfx::PixelLayout::bgrx(), pixels.data(), size_t(width) * 4));
}

} // namespace bench
