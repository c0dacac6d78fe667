#include "platform/filters/nodes/ColorMatrix.h"

#include "platform/filters/PixelLoop.h"

#include <algorithm>

namespace filters::nodes {

namespace {

// A transparent input pixel stays where the alpha row and bias send it; with no alpha bias the
// matrix maps transparent black to transparent black, so the extent stays the input's.
gfx::Rect extentOf(const Node& input, float alphaBias) { return alphaBias > 0 ? infiniteRect() : input.extent(); }

FILTERS_PIXEL_LOOP
void applyRow(float* p, int width, const float (&m)[4][4], const float (&bias)[4]) {
    for (int i = 0; i < width; ++i, p += 4) {
        float a = p[3];
        float inverse = a > 0 ? 1.0f / a : 0.0f;
        float c[4] = {p[0] * inverse, p[1] * inverse, p[2] * inverse, a};
        float o[4];
        for (int k = 0; k < 4; ++k)
            o[k] = m[k][0] * c[0] + m[k][1] * c[1] + m[k][2] * c[2] + m[k][3] * c[3] + bias[k];
        float alpha = std::clamp(o[3], 0.0f, 1.0f);
        p[0] = o[0] * alpha, p[1] = o[1] * alpha, p[2] = o[2] * alpha, p[3] = alpha;
    }
}

} // namespace

ColorMatrix::ColorMatrix(NodePtr input, std::array<Row, 4> rows, Row bias)
    : Node(extentOf(*input, bias[3])), input_(std::move(input)), rows_(rows), bias_(bias) {}

void ColorMatrix::render(const Region& region, const Tile& out, Scratch& scratch) const {
    input_->render(region, out, scratch);
    float m[4][4], bias[4];
    for (int k = 0; k < 4; ++k) {
        bias[k] = bias_[k];
        for (int c = 0; c < 4; ++c)
            m[k][c] = rows_[k][c];
    }
    for (int j = 0; j < region.height; ++j)
        applyRow(out.row(j), region.width, m, bias);
}

} // namespace filters::nodes
