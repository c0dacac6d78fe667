#pragma once
// The input blurred by a Gaussian of standard deviation sigma (see GaussianKernel). The input is
// transparent outside its extent, so the blurred extent is the input's grown by the kernel's
// reach; clamp the input to its extent first to blur with repeated edge pixels instead.
#include "platform/filters/Node.h"
#include "platform/filters/nodes/GaussianKernel.h"

namespace filters::nodes {

class GaussianBlur final : public Node {
public:
    GaussianBlur(NodePtr input, double sigma);
    void render(const Region& region, const Tile& out, Scratch& scratch) const override;

private:
    NodePtr input_;
    GaussianKernel kernel_;
};

} // namespace filters::nodes
