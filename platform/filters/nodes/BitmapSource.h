#pragma once
// A source node over an 8-bit bitmap, its top-left pixel at (0, 0). Components become floats
// v / 255; straight alpha is premultiplied, a bitmap without alpha is opaque, grey gives r = g = b.
#include "platform/filters/Node.h"
#include "platform/graphics/Bitmap.h"

#include <memory>

namespace filters::nodes {

class BitmapSource final : public Node {
public:
    explicit BitmapSource(std::shared_ptr<const gfx::Bitmap> bitmap);
    void render(const Region& region, const Tile& out, Scratch& scratch) const override;

private:
    std::shared_ptr<const gfx::Bitmap> bitmap_;
};

} // namespace filters::nodes
