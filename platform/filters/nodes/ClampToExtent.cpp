/*
 * Renders just the input pixels that the clamped coordinates reach into scratch memory, then
 * builds each output row from three spans: the first pixel repeated, the pixels inside, the last
 * pixel repeated. A region wholly inside the input goes straight to it without the copy.
 */
#include "platform/filters/nodes/ClampToExtent.h"

#include <algorithm>

namespace filters::nodes {

// inside_ reads input_, so input_ must stay declared before it.
ClampToExtent::ClampToExtent(NodePtr input)
    : Node(infiniteRect()), input_(std::move(input)), inside_(Region::covering(input_->extent())) {}

void ClampToExtent::render(const Region& region, const Tile& out, Scratch& scratch) const {
    if (inside_.contains(region))
        return input_->render(region, out, scratch);

    auto clampX = [&](int x) { return std::clamp(x, inside_.x, inside_.maxX() - 1); };
    auto clampY = [&](int y) { return std::clamp(y, inside_.y, inside_.maxY() - 1); };
    // The input pixels that the region's clamped coordinates reach.
    int x0 = clampX(region.x), x1 = clampX(region.maxX() - 1) + 1;
    int y0 = clampY(region.y), y1 = clampY(region.maxY() - 1) + 1;
    // For an input spanning x 0 to 10 and a region at x = -5 of width 8, the source is x 0 to 3;
    // left is then 5 and right 8.
    Region source{x0, y0, x1 - x0, y1 - y0};

    // The mark must precede the tile, so that its memory is given back on return.
    Scratch::Mark mark(scratch);
    Tile in = scratch.tile(source.width, source.height);
    input_->render(source, in, scratch);

    // Columns left of, inside and right of the input, in output coordinates.
    int left = std::clamp(inside_.x - region.x, 0, region.width);
    // The lower bound left keeps the middle span from getting a negative length.
    int right = std::clamp(inside_.maxX() - region.x, left, region.width);
    for (int j = 0; j < region.height; ++j) {
        const float* src = in.row(clampY(region.y + j) - y0);
        float* dst = out.row(j);
        const float* first = src;
        const float* last = src + 4 * (source.width - 1);
        for (int i = 0; i < left; ++i)
            std::copy_n(first, 4, dst + 4 * i);
        std::copy_n(src + 4 * (region.x + left - x0), 4 * (right - left), dst + 4 * left);
        for (int i = right; i < region.width; ++i)
            std::copy_n(last, 4, dst + 4 * i);
    }
}

} // namespace filters::nodes
