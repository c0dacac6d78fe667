#include "platform/filters/nodes/ColorMatrix.h"

#include "platform/filters/PixelLoop.h"

#include <algorithm>

namespace filters::nodes {

namespace {

// A transparent input pixel stays where the alpha row and bias send it; with no alpha bias the
// matrix maps transparent black to transparent black, so the extent stays the input's.
gfx::Rect extentOf(const Node& input, float alphaBias) { return alphaBias > 0 ? infiniteRect() : input.extent(); }

// `columns[k]` holds the weights of input component k for the four outputs, so that a pixel is
// four vector multiply-adds.
FILTERS_PIXEL_LOOP
void applyRow(float* __restrict p, int width, const float (&columns)[4][4], const float (&bias)[4]) {
    for (int i = 0; i < width; ++i, p += 4) {
        const float a = p[3];
        const float inverse = a > 0 ? 1.0f / a : 0.0f;
        const float c[4] = {p[0] * inverse, p[1] * inverse, p[2] * inverse, a};
        float o[4];
        for (int k = 0; k < 4; ++k)
            o[k] = bias[k] + columns[0][k] * c[0] + columns[1][k] * c[1] + columns[2][k] * c[2] + columns[3][k] * c[3];
        const float alpha = std::min(std::max(o[3], 0.0f), 1.0f);
        const float scale[4] = {alpha, alpha, alpha, 0.0f};
        const float keep[4] = {0.0f, 0.0f, 0.0f, alpha};
        for (int k = 0; k < 4; ++k)
            p[k] = o[k] * scale[k] + keep[k];
    }
}

} // namespace

ColorMatrix::ColorMatrix(NodePtr input, std::array<Row, 4> rows, Row bias)
    : Node(extentOf(*input, bias[3])), input_(std::move(input)), rows_(rows), bias_(bias) {}

void ColorMatrix::render(const Region& region, const Tile& out, Scratch& scratch) const {
    input_->render(region, out, scratch);
    float columns[4][4], bias[4];
    for (int k = 0; k < 4; ++k) {
        bias[k] = bias_[k];
        for (int c = 0; c < 4; ++c)
            columns[c][k] = rows_[k][c];
    }
    for (int j = 0; j < region.height; ++j)
        applyRow(out.row(j), region.width, columns, bias);
}

} // namespace filters::nodes
