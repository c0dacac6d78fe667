// Upright images, buffers back to images, and raw byte arrays.
#include "engine/ImageConversions.h"
#include "engine/PixelBufferConversions.h"
#include "engine/PixelBufferRendering.h"

#include "platform/graphics/Bitmap.h"
#include "platform/ui/views/Image.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <vector>

namespace velmira {

namespace {

// Reads pixel (x, y) of a bitmap as R, G, B whatever its layout (opaque pixels).
std::array<uint8_t, 3> rgbAt(const gfx::Bitmap& bitmap, int x, int y) {
    // Channel positions come from the bitmap's own layout, so one helper can compare bitmaps whose
    // bytes are ordered differently, such as RGBA against a 32ARGB result.
    const gfx::PixelLayout& l = bitmap.layout();
    // Starting from row(y) rather than from the pixel data as a whole keeps the read right when
    // rows carry padding at their end.
    const uint8_t* p = bitmap.row(y) + size_t(x) * size_t(l.bytesPerPixel());
    // A grey pixel has a single value, so it is repeated three times and the colour indices of the
    // layout are not consulted.
    if (l.colorSpace == gfx::ColorSpace::deviceGray)
        return {p[0], p[0], p[0]};
    // Alpha is dropped and nothing is divided by it, which is why the result is the true colour
    // only for opaque pixels.
    return {p[l.redIndex()], p[l.greenIndex()], p[l.blueIndex()]};
}

// A width x height bitmap whose every pixel has its own colour: (10 x, 10 y, 200).
std::shared_ptr<const gfx::Bitmap> numberedBitmap(int width, int height) {
    // Rows are the outer loop, so the bytes come out row by row from the top. The casts wrap above
    // 255: a coordinate of 25 gives 250, but 26 would give 4, so keep the bitmaps small if
    // expected colours are to be read as ten times the position.
    std::vector<uint8_t> pixels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels.insert(pixels.end(), {uint8_t(10 * x), uint8_t(10 * y), 200, 255});
    // The row stride is exactly four bytes per pixel because the vector is filled without padding.
    return gfx::Bitmap::copy(width, height, gfx::PixelLayout::rgba(), pixels.data(), size_t(width) * 4);
}

} // namespace

// Both sides are shared pointers, so this demands the very same object. An equal copy would fail.
TEST(NormalizedOrientation, AnUprightImageIsReturnedItself) {
    auto image = ui::Image::make(numberedBitmap(3, 2));
    EXPECT_EQ(normalizedOrientation(image), image);
}

// A photo stored sideways: every orientation, drawn upright, must put each stored pixel where
// the orientation says it is shown.
TEST(NormalizedOrientation, TurnedPhotosComeBackUprightPixelForPixel) {
    // The sides differ on purpose: with a square photo, a result that forgot to swap width and
    // height would go unnoticed.
    const int w = 3, h = 2;
    auto stored = numberedBitmap(w, h);
    // Width is h for the four orientations that exchange rows and columns, and w for the two that
    // keep them. The mapping lambdas capture w and h by reference, so they may only be called
    // while this test body runs.
    struct Case {
        ui::Image::Orientation orientation;
        int shownWidth;
        // where stored pixel (u, v) is shown
        std::function<std::pair<int, int>(int, int)> shownAt;
    };
    std::vector<Case> cases = {
        {ui::Image::Orientation::right, h,
         [&](int u, int v) {
             // A quarter turn clockwise. With w = 3 and h = 2, stored (0, 0) is shown at (1, 0)
             // and stored (2, 1) at (0, 2).
             return std::pair{h - 1 - v, u};
         }},
        {ui::Image::Orientation::left, h,
         [&](int u, int v) {
             // A quarter turn the other way: stored (0, 0) is shown at (0, 2) and stored (2, 1) at
             // (1, 0).
             return std::pair{v, w - 1 - u};
         }},
        {ui::Image::Orientation::down, w,
         [&](int u, int v) {
             // A half turn reverses both coordinates, so stored (0, 0) lands at (2, 1).
             return std::pair{w - 1 - u, h - 1 - v};
         }},
        {ui::Image::Orientation::upMirrored, w,
         [&](int u, int v) {
             // Only the column is reversed: stored (0, 1) is shown at (2, 1).
             return std::pair{w - 1 - u, v};
         }},
        {ui::Image::Orientation::leftMirrored, h,
         [&](int u, int v) {
             // Rows and columns trade places with no reversal, so (0, 0) stays put and stored (2,
             // 0) is shown at (0, 2).
             return std::pair{v, u};
         }},
        {ui::Image::Orientation::rightMirrored, h,
         [&](int u, int v) {
             // The exchange runs along the other diagonal: stored (0, 0) is shown at (1, 2) and
             // stored (2, 1) at (0, 0).
             return std::pair{h - 1 - v, w - 1 - u};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.orientation));
        // Scale 2 instead of 1 makes a lost scale visible in the checks below.
        auto turned = ui::Image::make(stored, 2, c.orientation);
        auto upright = normalizedOrientation(turned);
        ASSERT_TRUE(upright);
        EXPECT_EQ(upright->orientation(), ui::Image::Orientation::up);
        EXPECT_EQ(upright->scale(), 2);
        EXPECT_EQ(upright->size(), turned->size());
        // This one has to stop the test, because the loop below reads columns up to the expected
        // width and would run outside a narrower bitmap.
        ASSERT_EQ(upright->bitmap()->width(), c.shownWidth);
        for (int v = 0; v < h; ++v)
            for (int u = 0; u < w; ++u) {
                // The loop walks stored pixels and looks up where each is shown. The mapping is
                // one to one, so all six pixels of the upright image get compared.
                auto [x, y] = c.shownAt(u, v);
                EXPECT_EQ(rgbAt(*upright->bitmap(), x, y), rgbAt(*stored, u, v)) << "stored " << u << "," << v;
            }
    }
}

TEST(BufferToImage, ARGBBufferGivesAnUprightImageAtScaleOne) {
    auto original = ui::Image::make(numberedBitmap(4, 3));
    auto buffer = pixelBuffer(*original);
    ASSERT_TRUE(buffer);
    auto image = makeImage(*buffer);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->scale(), 1);
    EXPECT_EQ(image->size(), (gfx::Size{4, 3}));
    // Pixel (3, 2) is the bottom-right corner and carries 10 x 3, 10 x 2 and 200. Its red and
    // green differ, so swapped coordinates or channels would show.
    EXPECT_EQ(rgbAt(*image->bitmap(), 3, 2), (std::array<uint8_t, 3>{30, 20, 200}));
    EXPECT_FALSE(image->bitmap()->layout().hasAlpha()) << "the first byte of 32ARGB carries no alpha";
}

TEST(RawBytes, RGBABytesAreFourPerPixelPremultipliedLast) {
    std::vector<uint8_t> pixels = {255, 0, 0, 255, 0, 0, 255, 128}; // opaque red, half-transparent blue
    auto bitmap = gfx::Bitmap::copy(2, 1, gfx::PixelLayout::rgba(), pixels.data(), 8);
    // The bytes are expected back unchanged: blue stays 255 next to alpha 128, so nothing is
    // multiplied when the bitmap is already in this layout.
    EXPECT_EQ(rgbaBytes(*bitmap), pixels);

    std::vector<uint8_t> grey = {0, 128, 255};
    auto greyBitmap = cgImageFromGrayBytes(grey, 3, 1);
    ASSERT_TRUE(greyBitmap);
    // Each grey value becomes three equal colour bytes and an opaque alpha, so 128 turns into 128,
    // 128, 128, 255.
    EXPECT_EQ(rgbaBytes(*greyBitmap), (std::vector<uint8_t>{0, 0, 0, 255, 128, 128, 128, 255, 255, 255, 255, 255}));
}

TEST(RawBytes, ByteArraysTooShortGiveNothing) {
    // A 2 x 1 RGBA image needs 2 x 1 x 4 = 8 bytes, so the first list is one byte short and the
    // second fits exactly.
    std::vector<uint8_t> seven(7, 1), eight(8, 1);
    EXPECT_FALSE(cgImageFromRGBABytes(seven, 2, 1));
    auto image = cgImageFromRGBABytes(eight, 2, 1);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->layout(), gfx::PixelLayout::rgba());
    EXPECT_FALSE(cgImageFromGrayBytes(std::vector<uint8_t>(5), 3, 2));
    // Six bytes would be more than enough for a width of zero, so it is the empty side that is
    // refused here and not the length.
    EXPECT_FALSE(cgImageFromGrayBytes(std::vector<uint8_t>(6), 0, 2));
    EXPECT_TRUE(cgImageFromGrayBytes(std::vector<uint8_t>(6), 3, 2));
}

TEST(BufferThroughRenderingContext, RendersAndScalesIntoAnotherBuffer) {
    auto source = pixelBuffer(*ui::Image::make(numberedBitmap(4, 2)));
    ASSERT_TRUE(source);
    filters::Context context;
    auto bitmap = makeCGImage(*source, context);
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(bitmap->width(), 4);
    EXPECT_EQ(rgbAt(*bitmap, 3, 1), (std::array<uint8_t, 3>{30, 10, 200}));
    EXPECT_TRUE(makeImage(*source, context));

    // The output is taller than the 8 x 4 picture scaled into it, so the test also pins down where
    // the picture is put: in the top four rows.
    auto output = createPixelBuffer(8, 8, video::kCVPixelFormatType_32BGRA);
    resizePixelBuffer(*source, 8, 4, *output, context);
    auto scaled = makeCGImage(*output);
    EXPECT_EQ(rgbAt(*scaled, 0, 0), (std::array<uint8_t, 3>{0, 0, 200})) << "top-left stays top-left";
    // The 4 x 2 source is doubled, so (7, 3) is the last pixel of the scaled picture and shows the
    // colour of source pixel (3, 1).
    EXPECT_EQ(rgbAt(*scaled, 7, 3), (std::array<uint8_t, 3>{30, 10, 200}));
}

} // namespace velmira
