/*
 * Changes saturation, brightness and contrast in place: the input first fills the output tile,
 * then each row is rewritten. Alpha and extent stay the input's.
 */
#include "platform/filters/nodes/ColorControls.h"

#include "platform/filters/PixelLoop.h"

namespace filters::nodes {

namespace {

FILTERS_PIXEL_LOOP
void applyRow(float* p, int width, float saturation, float brightness, float contrast) {
    // Contrast pivots on 0.5: at contrast 2, mid is -0.5, so 0.5 stays and 0.75 becomes 1.
    const float grey = 1 - saturation, mid = 0.5f * (1 - contrast);
    for (int i = 0; i < width; ++i, p += 4) {
        float a = p[3];
        // The sums need straight colours; alpha 0 has no reciprocal, so 0 stands in and the pixel
        // ends up black.
        float inverse = a > 0 ? 1.0f / a : 0.0f;
        float r = p[0] * inverse, g = p[1] * inverse, b = p[2] * inverse;
        float luma = 0.2125f * r + 0.7154f * g + 0.0721f * b;
        // Saturation 0 leaves the luma alone and 1 the colour itself; results may leave 0 to 1.
        r = ((r * saturation + luma * grey) + brightness) * contrast + mid;
        g = ((g * saturation + luma * grey) + brightness) * contrast + mid;
        b = ((b * saturation + luma * grey) + brightness) * contrast + mid;
        p[0] = r * a, p[1] = g * a, p[2] = b * a;
    }
}

} // namespace

ColorControls::ColorControls(NodePtr input, float saturation, float brightness, float contrast)
    : Node(input->extent()), input_(std::move(input)), saturation_(saturation), brightness_(brightness),
      contrast_(contrast) {}

void ColorControls::render(const Region& region, const Tile& out, Scratch& scratch) const {
    input_->render(region, out, scratch);
    for (int j = 0; j < region.height; ++j)
        applyRow(out.row(j), region.width, saturation_, brightness_, contrast_);
}

} // namespace filters::nodes
