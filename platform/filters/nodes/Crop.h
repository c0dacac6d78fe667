#pragma once
// The input limited to a rectangle: transparent outside it.
#include "platform/filters/Node.h"

namespace filters::nodes {

class Crop final : public Node {
public:
    Crop(NodePtr input, const gfx::Rect& rect);
    void render(const Region& region, const Tile& out, Scratch& scratch) const override;

private:
    NodePtr input_;
    Region kept_;
};

} // namespace filters::nodes
