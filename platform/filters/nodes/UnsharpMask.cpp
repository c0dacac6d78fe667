/*
 * Blurs the input into the output tile, then replaces each blurred value with the sharpened one.
 */
#include "platform/filters/nodes/UnsharpMask.h"

#include "platform/filters/PixelLoop.h"

namespace filters::nodes {

namespace {

// On entry blurredToOut holds the blur, on return the result: in 0.6, blur 0.5 and intensity 2
// give 0.8.
FILTERS_PIXEL_LOOP
void sharpenRow(const float* __restrict in, float* __restrict blurredToOut, int count, float intensity) {
    for (int f = 0; f < count; ++f)
        blurredToOut[f] = in[f] + intensity * (in[f] - blurredToOut[f]);
}

} // namespace

UnsharpMask::UnsharpMask(NodePtr input, double radius, float intensity)
    : Node(input->extent()), input_(std::move(input)), kernel_(radius), intensity_(intensity) {}

void UnsharpMask::render(const Region& region, const Tile& out, Scratch& scratch) const {
    int n = kernel_.radius();
    if (n == 0 || intensity_ == 0)
        return input_->render(region, out, scratch);
    Scratch::Mark mark(scratch);
    // This tile has n extra pixels on each side, hence the offset (n, y + n) below.
    Tile in = kernel_.blur(*input_, region, out, scratch);
    for (int y = 0; y < region.height; ++y)
        sharpenRow(in.pixel(n, y + n), out.row(y), 4 * region.width, intensity_);
}

} // namespace filters::nodes
