#include "platform/filters/nodes/GaussianBlur.h"

namespace filters::nodes {

namespace {
gfx::Rect grown(const gfx::Rect& extent, int n) {
    return isInfinite(extent) || extent.isEmpty() ? extent : extent.insetBy(-n, -n);
}
} // namespace

GaussianBlur::GaussianBlur(NodePtr input, double sigma)
    : Node(grown(input->extent(), GaussianKernel(sigma).radius())), input_(std::move(input)), kernel_(sigma) {}

void GaussianBlur::render(const Region& region, const Tile& out, Scratch& scratch) const {
    int n = kernel_.radius();
    if (n == 0)
        return input_->render(region, out, scratch);
    Scratch::Mark mark(scratch);
    Tile in = scratch.tile(region.width + 2 * n, region.height + 2 * n);
    input_->render(region.grownBy(n, n), in, scratch);
    Tile rows = scratch.tile(region.width, region.height + 2 * n);
    kernel_.blurRows(in, rows);
    kernel_.blurColumns(rows, out);
}

} // namespace filters::nodes
