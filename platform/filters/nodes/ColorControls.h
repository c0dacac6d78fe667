#pragma once
// Saturation, brightness and contrast of every pixel's straight colour, in this order:
//   luma = 0.2125 r + 0.7154 g + 0.0721 b           (Rec. 709 weights)
//   c1   = c * saturation + luma * (1 - saturation)  (0 grey, 1 unchanged, above 1 more vivid)
//   c2   = c1 + brightness                           (0 unchanged)
//   c3   = c2 * contrast + 0.5 * (1 - contrast)      (scaled around mid-grey; 1 unchanged)
// for c in r, g, b; alpha is kept. Saturation 1, brightness 0 and contrast 1 give the input
// exactly (the forms above multiply by 1 and add 0).
#include "platform/filters/Node.h"

namespace filters::nodes {

class ColorControls final : public Node {
public:
    ColorControls(NodePtr input, float saturation, float brightness, float contrast);
    void render(const Region& region, const Tile& out, Scratch& scratch) const override;

private:
    NodePtr input_;
    float saturation_, brightness_, contrast_;
};

} // namespace filters::nodes
