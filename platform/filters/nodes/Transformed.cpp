/*
 * Renders by walking the output pixels and mapping each back through the inverse transform, so no
 * output pixel is left unfilled. Whole-pixel translations skip this and ask the input for a
 * shifted region. Otherwise the input is first rendered into a scratch tile large enough for the
 * samples, and each output pixel mixes four of its pixels.
 */
#include "platform/filters/nodes/Transformed.h"

#include <cmath>

namespace filters::nodes {

namespace {
// Infinite and empty extents are kept as they are; others become the transformed rectangle.
gfx::Rect mapped(const gfx::Rect& extent, const gfx::AffineTransform& t) {
    return isInfinite(extent) || extent.isEmpty() ? extent : t.apply(extent);
}
} // namespace

Transformed::Transformed(NodePtr input, const gfx::AffineTransform& transform)
    : Node(mapped(input->extent(), transform)), input_(std::move(input)), inverse_(transform.inverted()),
      wholePixelShift_(transform.a == 1 && transform.b == 0 && transform.c == 0 && transform.d == 1
                       && transform.tx == std::round(transform.tx) && transform.ty == std::round(transform.ty)) {}

void Transformed::render(const Region& region, const Tile& out, Scratch& scratch) const {
    if (wholePixelShift_) {
        // The inverse carries the negated shift: with tx = 3, output column 10 reads input column
        // 7.
        Region shifted{region.x + int(inverse_.tx), region.y + int(inverse_.ty), region.width, region.height};
        return input_->render(shifted, out, scratch);
    }

    // The input pixels that the bilinear samples of this region can touch.
    gfx::Rect reach = inverse_.apply(region.rect());
    // Half a pixel is added on each side because a sample reaches the neighbouring centres. A
    // reach of 0 to 4 gives x = -1 and width 5 + 1 + 1 = 7.
    Region source{int(std::floor(reach.minX() - 0.5)), int(std::floor(reach.minY() - 0.5)), 0, 0};
    source.width = int(std::ceil(reach.maxX() + 0.5)) - source.x + 1;
    source.height = int(std::ceil(reach.maxY() + 0.5)) - source.y + 1;

    Scratch::Mark mark(scratch);
    Tile in = scratch.tile(source.width, source.height);
    input_->render(source, in, scratch);

    for (int j = 0; j < region.height; ++j) {
        float* dst = out.row(j);
        for (int i = 0; i < region.width; ++i, dst += 4) {
            gfx::Point p = inverse_.apply(gfx::Point{region.x + i + 0.5, region.y + j + 0.5});
            // Pixel centres sit at half-integers: find the four around p and their weights.
            double fx = p.x - 0.5 - source.x, fy = p.y - 0.5 - source.y;
            // Floor, unlike a plain cast, also rounds negative values down. With fx = 2.75,
            // columns 2 and 3 get weights 0.25 and 0.75.
            int x0 = int(std::floor(fx)), y0 = int(std::floor(fy));
            float tx = float(fx - x0), ty = float(fy - y0);
            auto at = [&](int x, int y, int c) -> float {
                if (x < 0 || y < 0 || x >= source.width || y >= source.height)
                    return 0.0f;
                return in.pixel(x, y)[c];
            };
            for (int c = 0; c < 4; ++c) {
                float top = at(x0, y0, c) * (1 - tx) + at(x0 + 1, y0, c) * tx;
                float bottom = at(x0, y0 + 1, c) * (1 - tx) + at(x0 + 1, y0 + 1, c) * tx;
                dst[c] = top * (1 - ty) + bottom * ty;
            }
        }
    }
}

} // namespace filters::nodes
