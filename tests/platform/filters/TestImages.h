#pragma once
// Small images for the filter tests: fixed patterns from a fixed seed.
#include "platform/filters/Context.h"
#include "platform/filters/Image.h"
#include "platform/filters/Pixels.h"

#include <cstdint>
#include <optional>

namespace testimages {

// width x height pixels of varied colour; opaque, or with alpha varying too.
inline filters::Pixels pattern(int width, int height, bool opaque = true, std::uint32_t seed = 1) {
    filters::Pixels p(width, height);
    std::uint32_t s = seed * 2654435761u + 12345;
    auto next = [&] {
        s = s * 1664525u + 1013904223u;
        return float((s >> 8) & 0xffff) / 65535.0f;
    };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            float a = opaque ? 1.0f : next();
            p.set(x, y, {next() * a, next() * a, next() * a, a});
        }
    return p;
}

// Renders the image's own extent with the given context.
inline filters::Pixels render(const filters::Image& image, const filters::Context& context = {}) {
    return context.renderPixels(image, image.extent()).value();
}

} // namespace testimages
