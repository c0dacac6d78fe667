#pragma once
// A source node over an owned float buffer, its top-left pixel at (0, 0).
#include "platform/filters/Node.h"
#include "platform/filters/Pixels.h"

namespace filters::nodes {

class PixelsSource final : public Node {
public:
    explicit PixelsSource(Pixels pixels);
    void render(const Region& region, const Tile& out, Scratch& scratch) const override;

private:
    Pixels pixels_;
};

} // namespace filters::nodes
