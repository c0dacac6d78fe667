/*
 * Builds one half of a symmetric Gaussian and applies it as two one-dimensional passes, which
 * costs far less than a square kernel. blur() pulls the input with a margin of n pixels, blurs the
 * rows into an intermediate tile, then blurs that tile's columns into the output. Each pass uses
 * up the margin in its own direction.
 */
#include "platform/filters/nodes/GaussianKernel.h"

#include "platform/filters/PixelLoop.h"

#include <cmath>

namespace filters::nodes {

namespace {

// out[f] = w0 centre[f] + sum over i of wi (centre[f - i step] + centre[f + i step]); the kernel
// is symmetric, so each pair of taps costs one multiply.
FILTERS_PIXEL_LOOP
void convolve(const float* __restrict centre, std::ptrdiff_t step, float* __restrict out, int count,
              const float* __restrict w, int n) {
    for (int f = 0; f < count; ++f)
        out[f] = w[0] * centre[f];
    for (int i = 1; i <= n; ++i) {
        const float* __restrict before = centre - i * step;
        const float* __restrict after = centre + i * step;
        const float k = w[i];
        for (int f = 0; f < count; ++f)
            out[f] += k * (before[f] + after[f]);
    }
}

} // namespace

GaussianKernel::GaussianKernel(double sigma) {
    // Sigma 0.5 gives ceil(1.5) = 2, so three weights are stored for five taps.
    int n = sigma > 0 ? int(std::ceil(3 * sigma)) : 0;
    std::vector<double> w(n + 1);
    double sum = 0;
    for (int i = 0; i <= n; ++i) {
        w[i] = std::exp(-double(i) * i / (2 * sigma * sigma));
        // Weights other than the centre count twice, once for each side.
        sum += i == 0 ? w[i] : 2 * w[i];
    }
    // Sigma 0 makes the exponent 0/0, so the identity weight is set by hand.
    if (n == 0)
        w[0] = sum = 1;
    for (double v : w)
        weights_.push_back(float(v / sum));
}

void GaussianKernel::blurRows(const Tile& in, const Tile& out) const {
    int n = radius();
    for (int y = 0; y < out.height; ++y)
        convolve(in.row(y) + 4 * n, 4, out.row(y), 4 * out.width, weights_.data(), n);
}

void GaussianKernel::blurColumns(const Tile& in, const Tile& out) const {
    int n = radius();
    for (int y = 0; y < out.height; ++y)
        convolve(in.row(y + n), in.stride, out.row(y), 4 * out.width, weights_.data(), n);
}

Tile GaussianKernel::blur(const Node& input, const Region& region, const Tile& out, Scratch& scratch) const {
    int n = radius();
    Tile in = scratch.tile(region.width + 2 * n, region.height + 2 * n);
    input.render(region.grownBy(n, n), in, scratch);
    // Keeps the 2n extra rows, which the column pass still needs.
    Tile rows = scratch.tile(region.width, region.height + 2 * n);
    blurRows(in, rows);
    blurColumns(rows, out);
    return in;
}

} // namespace filters::nodes
