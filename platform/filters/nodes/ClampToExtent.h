#pragma once
// The input continued without end by repeating its edge pixels outward: a pixel outside the
// input's extent takes the value of the nearest pixel inside it.
#include "platform/filters/Node.h"

namespace filters::nodes {

class ClampToExtent final : public Node {
public:
    explicit ClampToExtent(NodePtr input); // the input's extent must be bounded and not empty
    void render(const Region& region, const Tile& out, Scratch& scratch) const override;

private:
    NodePtr input_;
    Region inside_;
};

} // namespace filters::nodes
