#pragma once
// The foreground laid over the background in soft light. Per channel, on straight colours
// s (foreground) and b (background), each held to 0..1:
//   s <= 1/2:  B = b - (1 - 2s) b (1 - b)                         (darkens)
//   s >  1/2:  B = b + (2s - 1) (D(b) - b),
//              D(b) = ((16 b - 12) b + 4) b  for b <= 1/4, else sqrt(b)   (lightens)
// so mid-grey leaves the background as it is. Alpha composites the usual way, on premultiplied
// values cs, cb with alphas as, ab:
//   c = cs (1 - ab) + cb (1 - as) + as ab B,   a = as + ab - as ab
#include "platform/filters/Node.h"

namespace filters::nodes {

class SoftLightBlend final : public Node {
public:
    SoftLightBlend(NodePtr foreground, NodePtr background);
    void render(const Region& region, const Tile& out, Scratch& scratch) const override;

private:
    NodePtr foreground_, background_;
};

} // namespace filters::nodes
