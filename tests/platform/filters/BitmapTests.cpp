// Bitmaps in and out of the graph: every pixel layout reads as the same colour, and a render
// gives premultiplied R, G, B, A bytes, rounded and held to their range.
#include "platform/filters/Context.h"
#include "platform/filters/Image.h"
#include "platform/graphics/Bitmap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

using namespace filters;

namespace {

// Two pixels: (r, g, b, a) = (51, 102, 153, 255) and (40, 80, 120, 128) straight, laid out as
// `layout` asks (alpha left out where the layout has none).
std::shared_ptr<const gfx::Bitmap> twoPixels(gfx::PixelLayout layout) {
    const int straight[2][4] = {{51, 102, 153, 255}, {40, 80, 120, 128}};
    std::vector<std::uint8_t> bytes(8, 0);
    for (int i = 0; i < 2; ++i) {
        int a = layout.hasAlpha() ? straight[i][3] : 255;
        auto value = [&](int c) {
            return layout.isPremultiplied() ? (straight[i][c] * a + 127) / 255 : straight[i][c];
        };
        bytes[4 * i + layout.redIndex()] = std::uint8_t(value(0));
        bytes[4 * i + layout.greenIndex()] = std::uint8_t(value(1));
        bytes[4 * i + layout.blueIndex()] = std::uint8_t(value(2));
        if (layout.alphaIndex() >= 0)
            bytes[4 * i + layout.alphaIndex()] = std::uint8_t(a);
    }
    return gfx::Bitmap::copy(2, 1, layout, bytes.data(), 8);
}

} // namespace

TEST(BitmapSource, EveryLayoutReadsAsTheSameColour) {
    const gfx::PixelLayout layouts[] = {
        gfx::PixelLayout::rgba(),
        gfx::PixelLayout::bgra(),
        gfx::PixelLayout::xrgb(),
        gfx::PixelLayout::bgrx(),
        {gfx::ColorSpace::deviceRGB, gfx::AlphaInfo::last, gfx::ByteOrder::defaultOrder},
        {gfx::ColorSpace::deviceRGB, gfx::AlphaInfo::first, gfx::ByteOrder::little32},
    };
    for (const auto& layout : layouts) {
        SCOPED_TRACE(int(layout.alphaInfo) * 100 + int(layout.byteOrder));
        auto image = Image::withBitmap(twoPixels(layout));
        EXPECT_EQ(image->extent(), gfx::Rect(0, 0, 2, 1));
        Pixels p = *Context().renderPixels(*image, image->extent());
        EXPECT_NEAR(p.at(0, 0).r, 0.2f, 1e-6);
        EXPECT_NEAR(p.at(0, 0).g, 0.4f, 1e-6);
        EXPECT_NEAR(p.at(0, 0).b, 0.6f, 1e-6);
        EXPECT_EQ(p.at(0, 0).a, 1.0f);
        if (layout.hasAlpha()) {
            // Premultiplied: 40 * 128 / 255 = 20.08 and so on, to within a byte's rounding.
            EXPECT_NEAR(p.at(1, 0).r * 255, 40 * 128 / 255.0, 0.5);
            EXPECT_NEAR(p.at(1, 0).b * 255, 120 * 128 / 255.0, 0.5);
            EXPECT_NEAR(p.at(1, 0).a * 255, 128, 1e-4);
        } else {
            EXPECT_NEAR(p.at(1, 0).r * 255, 40, 1e-4);
            EXPECT_EQ(p.at(1, 0).a, 1.0f);
        }
    }
    std::uint8_t grey[3] = {0, 51, 255};
    Pixels g = *Context().renderPixels(*Image::withBitmap(gfx::Bitmap::copy(3, 1, gfx::PixelLayout::gray(), grey, 3)),
                                       {0, 0, 3, 1});
    EXPECT_EQ(g.at(1, 0), (Pixel{0.2f, 0.2f, 0.2f, 1}));
    EXPECT_FALSE(Image::withBitmap(nullptr));
}

TEST(BitmapRender, RoundTripIsExactAndOutOfRangeValuesAreHeld) {
    std::vector<std::uint8_t> bytes(4 * 256);
    for (int i = 0; i < 256; ++i)
        bytes[4 * i] = bytes[4 * i + 1] = bytes[4 * i + 2] = std::uint8_t(i), bytes[4 * i + 3] = 255;
    auto bitmap = gfx::Bitmap::copy(16, 16, gfx::PixelLayout::rgba(), bytes.data(), 64);
    auto out = Context().createBitmap(*Image::withBitmap(bitmap), {0, 0, 16, 16});
    ASSERT_TRUE(out);
    EXPECT_EQ(out->layout(), gfx::PixelLayout::rgba());
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 64; ++x)
            ASSERT_EQ(out->row(y)[x], bitmap->row(y)[x]) << x << "," << y;

    Pixels wild(3, 1);
    wild.set(0, 0, {-0.5f, 1.5f, 0.5f, 1});   // below 0, above 1, middle
    wild.set(1, 0, {0.9f, 0.1f, 0.0f, 0.5f}); // colour above its alpha
    wild.set(2, 0, {0.2f, 0.2f, 0.2f, 2.0f}); // alpha above 1
    auto held = Context().createBitmap(*Image::withPixels(wild), {0, 0, 3, 1});
    const std::uint8_t expected[12] = {0, 255, 128, 255, 128, 26, 0, 128, 51, 51, 51, 255};
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(held->row(0)[i], expected[i]) << i;

    // A rectangle off the origin: its top-left pixel is the image's pixel there.
    auto part = Context().createBitmap(*Image::withBitmap(bitmap), {5, 2, 3, 4});
    ASSERT_TRUE(part);
    EXPECT_EQ(part->width(), 3);
    EXPECT_EQ(part->row(0)[0], 2 * 16 + 5);
    EXPECT_FALSE(Context().createBitmap(*Image::withBitmap(bitmap), {}));
}

TEST(BitmapRender, EveryByteIsThePlainFormulasAcrossAndBeyondTheRange) {
    // Colour held to 0..alpha and alpha to 0..1, then v * 255 + 0.5 cut to a byte: the plain
    // formula, against the render's two pixels at a time and its odd pixel at the end.
    const auto toByte = [](float v, float limit) {
        return std::uint8_t(std::min(std::max(v, 0.0f), limit) * 255.0f + 0.5f);
    };
    const float alphas[] = {-0.5f, 0.0f, 0.25f, 0.5f, 0.999f, 1.0f, 1.5f};
    const int width = 1 + 2 * 320;
    for (float alpha : alphas) {
        SCOPED_TRACE(alpha);
        Pixels pixels(width, 1);
        for (int x = 0; x < width; ++x) {
            const float v = -0.25f + float(x) / 425.0f; // -0.25 to 1.26, between and on the byte steps
            pixels.set(x, 0, {v, 1.0f - v, v * 0.5f, alpha});
        }
        auto bytes = Context().createBitmap(*Image::withPixels(pixels), {0, 0, double(width), 1});
        ASSERT_TRUE(bytes);
        for (int x = 0; x < width; ++x) {
            const Pixel p = pixels.at(x, 0);
            const float a = std::min(std::max(p.a, 0.0f), 1.0f);
            const std::uint8_t expected[4] = {toByte(p.r, a), toByte(p.g, a), toByte(p.b, a), toByte(a, 1.0f)};
            for (int c = 0; c < 4; ++c)
                ASSERT_EQ(bytes->row(0)[4 * x + c], expected[c]) << "pixel " << x << " channel " << c;
        }
    }
}

TEST(BitmapSource, EveryByteReadsAsItsValueOver255InEveryLayout) {
    // Byte b reads as b / 255 exactly; straight alpha multiplies the colours by it; an odd width
    // reads its last pixel alone.
    const gfx::PixelLayout layouts[] = {
        gfx::PixelLayout::rgba(),
        gfx::PixelLayout::bgra(),
        gfx::PixelLayout::xrgb(),
        gfx::PixelLayout::bgrx(),
        {gfx::ColorSpace::deviceRGB, gfx::AlphaInfo::last, gfx::ByteOrder::defaultOrder},
        {gfx::ColorSpace::deviceRGB, gfx::AlphaInfo::first, gfx::ByteOrder::little32},
    };
    const int width = 257;
    for (const auto& layout : layouts) {
        SCOPED_TRACE(int(layout.alphaInfo) * 100 + int(layout.byteOrder));
        std::vector<std::uint8_t> bytes(4 * width);
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = &bytes[4 * size_t(x)];
            p[layout.redIndex()] = std::uint8_t(x), p[layout.greenIndex()] = std::uint8_t(255 - x);
            p[layout.blueIndex()] = std::uint8_t(x * 7);
            if (layout.alphaIndex() >= 0)
                p[layout.alphaIndex()] = std::uint8_t(x * 3);
        }
        auto image = Image::withBitmap(gfx::Bitmap::copy(width, 1, layout, bytes.data(), 4 * width));
        Pixels read = *Context().renderPixels(*image, image->extent());
        for (int x = 0; x < width; ++x) {
            const float alpha = layout.hasAlpha() ? float(std::uint8_t(x * 3)) / 255.0f : 1.0f;
            const float k = layout.hasAlpha() && !layout.isPremultiplied() ? alpha : 1.0f;
            const Pixel expected{float(std::uint8_t(x)) / 255.0f * k, float(std::uint8_t(255 - x)) / 255.0f * k,
                                 float(std::uint8_t(x * 7)) / 255.0f * k, alpha};
            ASSERT_EQ(read.at(x, 0), expected) << "pixel " << x;
        }
    }
}
