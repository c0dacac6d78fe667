#pragma once
// The input moved by an affine transform of the image plane. Each output pixel's centre is
// mapped back into the input and sampled bilinearly between the four nearest pixel centres.
// A translation by whole pixels copies the pixels without sampling.
#include "platform/filters/Node.h"

namespace filters::nodes {

class Transformed final : public Node {
public:
    Transformed(NodePtr input, const gfx::AffineTransform& transform);
    void render(const Region& region, const Tile& out, Scratch& scratch) const override;

private:
    NodePtr input_;
    gfx::AffineTransform inverse_; // output plane -> input plane
    bool wholePixelShift_;
};

} // namespace filters::nodes
