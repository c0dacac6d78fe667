#pragma once
// A sampled, normalised Gaussian of standard deviation sigma, cut at 3 sigma:
//   w(i) = exp(-i^2 / (2 sigma^2)) / sum over |j| <= n of exp(-j^2 / (2 sigma^2)),  |i| <= n = ceil(3 sigma)
// and the two passes of a separable blur with it. Sigma 0 (or less) is the identity.
#include "platform/filters/Node.h"
#include "platform/filters/Tile.h"

#include <vector>

namespace filters::nodes {

class GaussianKernel {
public:
    explicit GaussianKernel(double sigma);

    // n: how many pixels the kernel reaches on each side.
    int radius() const { return int(weights_.size()) - 1; }
    // weights()[i] is w(i) = w(-i).
    const std::vector<float>& weights() const { return weights_; }

    // Blurs each row of `in`, which is 2n pixels wider than `out`, into `out`.
    void blurRows(const Tile& in, const Tile& out) const;
    // Blurs each column of `in`, which has 2n rows more than `out`, into `out`.
    void blurColumns(const Tile& in, const Tile& out) const;
    // Pulls `input` over `region` grown by n on every side, blurs it into `out` and returns the
    // input it pulled, which lives in `scratch` until the caller's Scratch::Mark ends.
    Tile blur(const Node& input, const Region& region, const Tile& out, Scratch& scratch) const;

private:
    std::vector<float> weights_;
};

} // namespace filters::nodes
