/*
 * Composites two inputs in place: the background is rendered straight into the output tile, the
 * foreground into a scratch tile, and each row is then blended over the background. Pixels arrive
 * premultiplied, so colours are divided by alpha just for the soft-light term.
 */
#include "platform/filters/nodes/SoftLightBlend.h"

#include "platform/filters/PixelLoop.h"

#include <algorithm>
#include <cmath>

namespace filters::nodes {

namespace {

// Written without branches, all four lanes of a pixel alike, so that the compiler keeps a pixel
// in one vector register.
inline float softLight(float b, float s) {
    b = std::min(std::max(b, 0.0f), 1.0f);
    s = std::min(std::max(s, 0.0f), 1.0f);
    // For example, b = 0.5 and s = 0.25 give 0.5 - 0.5 * 0.5 * 0.5 = 0.375.
    float darker = b - (1 - 2 * s) * b * (1 - b);
    // The two pieces meet at b = 0.25, where both give 0.5.
    float d = b <= 0.25f ? ((16 * b - 12) * b + 4) * b : std::sqrt(b);
    float lighter = b + (2 * s - 1) * (d - b);
    return s <= 0.5f ? darker : lighter;
}

FILTERS_PIXEL_LOOP
void blendRow(const float* __restrict fg, float* __restrict bg, int width) {
    for (int i = 0; i < width; ++i, fg += 4, bg += 4) {
        const float as = fg[3], ab = bg[3];
        // Zero alpha would divide by zero; 0 will do instead, since as * ab cancels the soft-light
        // term there.
        const float inverseS = as > 0 ? 1.0f / as : 0.0f, inverseB = ab > 0 ? 1.0f / ab : 0.0f;
        float out[4];
        for (int c = 0; c < 4; ++c)
            out[c] = fg[c] * (1 - ab) + bg[c] * (1 - as) + as * ab * softLight(bg[c] * inverseB, fg[c] * inverseS);
        out[3] = as + ab - as * ab;
        for (int c = 0; c < 4; ++c)
            bg[c] = out[c];
    }
}

} // namespace

SoftLightBlend::SoftLightBlend(NodePtr foreground, NodePtr background)
    : Node(unionOf(foreground->extent(), background->extent())), foreground_(std::move(foreground)),
      background_(std::move(background)) {}

void SoftLightBlend::render(const Region& region, const Tile& out, Scratch& scratch) const {
    background_->render(region, out, scratch);
    Scratch::Mark mark(scratch);
    Tile fg = scratch.tile(region.width, region.height);
    foreground_->render(region, fg, scratch);
    for (int j = 0; j < region.height; ++j)
        blendRow(fg.row(j), out.row(j), region.width);
}

} // namespace filters::nodes
