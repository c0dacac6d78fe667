#pragma once
// Noise of unbounded extent: four independent values, uniform in 0..1, for every pixel. The
// values depend only on the pixel's position, so any region renders the same wherever it is cut.
#include "platform/filters/Node.h"
#include "platform/filters/Pixels.h"

namespace filters::nodes {

class RandomSource final : public Node {
public:
    RandomSource();
    void render(const Region& region, const Tile& out, Scratch& scratch) const override;

    // The straight (not premultiplied) values at pixel (x, y).
    static Pixel sample(int x, int y);
};

} // namespace filters::nodes
