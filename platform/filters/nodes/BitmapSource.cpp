#include "platform/filters/nodes/BitmapSource.h"

#include "platform/filters/PixelLoop.h"

#include <array>
#include <cstdint>
#include <cstring>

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

// One row of four-byte pixels; r, g, b, a are the byte offsets (a < 0: opaque). Four pixels at a
// time: their bytes put in R, G, B, A order by one shuffle, turned into floats and divided by
// 255 two pixels at a time (the table's own division, so the same values), the alpha lanes then
// set to 1 or, for straight alpha, the colours multiplied by it.
FILTERS_PIXEL_LOOP
void readRow(const std::uint8_t* src, float* out, int width, int r, int g, int b, int a, bool premultiplied) {
    typedef std::uint8_t Bytes __attribute__((vector_size(16)));
    typedef std::uint8_t TwoPixelBytes __attribute__((vector_size(8)));
    typedef float Floats __attribute__((vector_size(32)));
    typedef int Ints __attribute__((vector_size(32)));
    // The shuffles that put pixels 0 and 1, and 2 and 3, in order in the first eight bytes.
    const int alphaAt = a < 0 ? 0 : a;
    Bytes order[2] = {};
    for (int p = 0; p < 4; ++p) {
        std::uint8_t* at = &order[p / 2][4 * (p % 2)];
        at[0] = std::uint8_t(4 * p + r), at[1] = std::uint8_t(4 * p + g), at[2] = std::uint8_t(4 * p + b);
        at[3] = std::uint8_t(4 * p + alphaAt);
    }
    const Ints isAlpha = {0, 0, 0, -1, 0, 0, 0, -1}, alphaOfPixel = {3, 3, 3, 3, 7, 7, 7, 7};
    const Floats one = Floats{} + 1.0f;
    int i = 0;
    for (; i + 4 <= width; i += 4, src += 16, out += 16) {
        Bytes bytes;
        std::memcpy(&bytes, src, sizeof bytes);
        for (int h = 0; h < 2; ++h) {
            const Bytes ordered = __builtin_shuffle(bytes, order[h]);
            TwoPixelBytes pair;
            std::memcpy(&pair, &ordered, sizeof pair);
            Floats values = __builtin_convertvector(__builtin_convertvector(pair, Ints), Floats) / 255.0f;
            if (a < 0)
                values = isAlpha ? one : values;
            else if (!premultiplied)
                values = isAlpha ? values : values * __builtin_shuffle(values, alphaOfPixel);
            std::memcpy(out + 8 * h, &values, sizeof values);
        }
    }
    const float* unit = unitValues().data();
    for (; i < width; ++i, src += 4, out += 4) {
        float alpha = a < 0 ? 1.0f : unit[src[a]], k = premultiplied || a < 0 ? 1.0f : alpha;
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
