/*
 * Blurs the input with a kernel built once, at construction, and reused by each render.
 */
#include "platform/filters/nodes/GaussianBlur.h"

namespace filters::nodes {

namespace {
gfx::Rect grown(const gfx::Rect& extent, int n) {
    return isInfinite(extent) || extent.isEmpty() ? extent : extent.insetBy(-n, -n);
}
} // namespace

// The base is initialised before kernel_, so a temporary kernel supplies the reach.
GaussianBlur::GaussianBlur(NodePtr input, double sigma)
    : Node(grown(input->extent(), GaussianKernel(sigma).radius())), input_(std::move(input)), kernel_(sigma) {}

void GaussianBlur::render(const Region& region, const Tile& out, Scratch& scratch) const {
    if (kernel_.radius() == 0)
        return input_->render(region, out, scratch);
    // Frees the tiles that blur() takes from scratch.
    Scratch::Mark mark(scratch);
    kernel_.blur(*input_, region, out, scratch);
}

} // namespace filters::nodes
