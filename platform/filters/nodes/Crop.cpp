/*
 * Passes the input through where it lies inside the kept rectangle and leaves transparent pixels
 * elsewhere.
 */
#include "platform/filters/nodes/Crop.h"

namespace filters::nodes {

Crop::Crop(NodePtr input, const gfx::Rect& rect)
    : Node(rect.intersection(input->extent())), input_(std::move(input)), kept_(Region::covering(extent())) {}

void Crop::render(const Region& region, const Tile& out, Scratch& scratch) const {
    Region inside = region.intersection(kept_);
    if (inside == region)
        return input_->render(region, out, scratch);
    // Below, the input fills only the overlap, so the tile is cleared first.
    out.clear();
    if (!inside.isEmpty())
        input_->render(inside, out.sub(inside.x - region.x, inside.y - region.y, inside.width, inside.height), scratch);
}

} // namespace filters::nodes
