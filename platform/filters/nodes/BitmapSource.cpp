#include "platform/filters/nodes/BitmapSource.h"

#include "platform/filters/PixelLoop.h"

#include <array>
#include <cstdint>

namespace filters::nodes {

namespace {

const std::array<float, 256>& unitValues() {
    static const std::array<float, 256> table = [] {
        std::array<float, 256> t{};
        for (int i = 0; i < 256; ++i)
            t[i] = float(i) / 255.0f;
        return t;
    }();
    return table;
}

// One row of four-byte pixels; r, g, b, a are the byte offsets (a < 0: opaque).
FILTERS_PIXEL_LOOP
void readRow(const std::uint8_t* src, float* out, int width, int r, int g, int b, int a, bool premultiplied) {
    const float* unit = unitValues().data();
    if (a < 0) {
        for (int i = 0; i < width; ++i, src += 4, out += 4)
            out[0] = unit[src[r]], out[1] = unit[src[g]], out[2] = unit[src[b]], out[3] = 1.0f;
        return;
    }
    for (int i = 0; i < width; ++i, src += 4, out += 4) {
        float alpha = unit[src[a]], k = premultiplied ? 1.0f : alpha;
        out[0] = unit[src[r]] * k, out[1] = unit[src[g]] * k, out[2] = unit[src[b]] * k, out[3] = alpha;
    }
}

void readGreyRow(const std::uint8_t* src, float* out, int width) {
    const float* unit = unitValues().data();
    for (int i = 0; i < width; ++i, out += 4)
        out[0] = out[1] = out[2] = unit[src[i]], out[3] = 1.0f;
}

} // namespace

BitmapSource::BitmapSource(std::shared_ptr<const gfx::Bitmap> bitmap)
    : Node({0, 0, double(bitmap->width()), double(bitmap->height())}), bitmap_(std::move(bitmap)) {}

void BitmapSource::render(const Region& region, const Tile& out, Scratch&) const {
    Region inside = region.intersection({0, 0, bitmap_->width(), bitmap_->height()});
    if (inside != region)
        out.clear();
    const gfx::PixelLayout& layout = bitmap_->layout();
    bool grey = layout.colorSpace == gfx::ColorSpace::deviceGray;
    for (int y = inside.y; y < inside.maxY(); ++y) {
        const std::uint8_t* src = bitmap_->row(y) + inside.x * layout.bytesPerPixel();
        float* dst = out.pixel(inside.x - region.x, y - region.y);
        if (grey)
            readGreyRow(src, dst, inside.width);
        else
            readRow(src, dst, inside.width, layout.redIndex(), layout.greenIndex(), layout.blueIndex(),
                    layout.alphaIndex(), layout.isPremultiplied());
    }
}

} // namespace filters::nodes
