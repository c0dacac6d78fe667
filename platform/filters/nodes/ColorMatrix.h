#pragma once
// A 4 x 4 matrix and a bias applied to every pixel's straight colour:
//   r' = R.x r + R.y g + R.z b + R.w a + bias.x
//   g' = G.x r + G.y g + G.z b + G.w a + bias.y
//   b' = B.x r + B.y g + B.z b + B.w a + bias.z
//   a' = A.x r + A.y g + A.z b + A.w a + bias.w   (then held to 0..1)
#include "platform/filters/Node.h"

#include <array>

namespace filters::nodes {

class ColorMatrix final : public Node {
public:
    using Row = std::array<float, 4>;
    // rows: R, G, B, A; bias: added to r, g, b, a.
    ColorMatrix(NodePtr input, std::array<Row, 4> rows, Row bias);
    void render(const Region& region, const Tile& out, Scratch& scratch) const override;

private:
    NodePtr input_;
    std::array<Row, 4> rows_;
    Row bias_;
};

} // namespace filters::nodes
