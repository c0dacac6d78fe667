#pragma once
// Sharpening by the difference from a blurred copy:
//   out = in + intensity * (in - blur(in))
// with blur a Gaussian of standard deviation `radius` (see GaussianKernel). Intensity 0 gives
// the input unchanged. The blur reads the input around each pixel, so give it an input that
// continues past the edges (clamped to its extent) and crop the result.
#include "platform/filters/Node.h"
#include "platform/filters/nodes/GaussianKernel.h"

namespace filters::nodes {

class UnsharpMask final : public Node {
public:
    UnsharpMask(NodePtr input, double radius, float intensity);
    void render(const Region& region, const Tile& out, Scratch& scratch) const override;

private:
    NodePtr input_;
    GaussianKernel kernel_;
    float intensity_;
};

} // namespace filters::nodes
