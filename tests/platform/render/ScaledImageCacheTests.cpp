// Large bitmaps drawn small come from a copy of the drawn size: averaged correctly, kept while
// drawn at that size, dropped with its source.
#include "platform/render/LayerRenderer.h"
#include "platform/render/ScaledImageCache.h"
#include "platform/ui/views/Image.h"
#include "platform/ui/views/ImageView.h"

#include <gtest/gtest.h>

#include <vector>

using render::ScaledImageCache;

namespace {

// WIDTH x HEIGHT, left half red and right half blue, in straight RGBA.
std::shared_ptr<const gfx::Bitmap> halves(int width, int height) {
    // The vector starts zeroed, so green stays 0 without being written. The cast to size_t comes
    // first so that the product is not computed in int.
    std::vector<uint8_t> pixels(size_t(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = &pixels[(size_t(y) * width + x) * 4];
            // Integer division sets the border: for a width of 16, columns 0 to 7 are red and 8 to
            // 15 blue.
            p[0] = x < width / 2 ? 255 : 0;
            p[2] = x < width / 2 ? 0 : 255;
            p[3] = 255;
        }
    return gfx::Bitmap::copy(width, height, gfx::PixelLayout::rgba(), pixels.data(), size_t(width) * 4);
}

// The cache is the shared one, so it is cleared before and after each test: count() then starts at
// 0 and no copy reaches the next test.
class ScaledImageCacheTest : public ::testing::Test {
protected:
    ScaledImageCacheTest() { cache.clear(); }
    ~ScaledImageCacheTest() override { cache.clear(); }
    ScaledImageCache& cache = ScaledImageCache::shared();
};

TEST_F(ScaledImageCacheTest, CopiesHaveTheDrawnSizeUnlessTheSourceIsNearIt) {
    auto photo = halves(400, 300);
    struct Case {
        double width, height;
        int expectedWidth, expectedHeight;
    };
    // Fractions round to the nearest pixel: 87.5 gives 88 and 29.25 gives 29. At 300 x 200 a copy
    // is still made, while 330 x 250, over 0.8 of each side, gives the source, and so does 800 x
    // 600. For 10 x 280 only the height is near the source's, which is not enough.
    for (const Case& c :
         {Case{39, 29.25, 39, 29}, Case{117, 87.5, 117, 88}, Case{100, 75, 100, 75}, Case{300, 200, 300, 200},
          Case{330, 250, 400, 300}, Case{800, 600, 400, 300}, Case{10, 280, 10, 280}}) {
        auto drawn = cache.bitmapFor(photo, c.width, c.height);
        ASSERT_TRUE(drawn);
        EXPECT_EQ(drawn->width(), c.expectedWidth) << c.width << " x " << c.height;
        EXPECT_EQ(drawn->height(), c.expectedHeight) << c.width << " x " << c.height;
    }
}

TEST_F(ScaledImageCacheTest, TheCopyIsAveragedInBgraAndKeptWhileItsSizeIsDrawn) {
    // Each pixel of the 4 x 2 copy averages a 4 x 4 block. The colour border at x = 8 falls
    // between blocks, so the expected values are exact.
    auto photo = halves(16, 8);
    auto copy = cache.bitmapFor(photo, 4, 2);
    ASSERT_TRUE(copy);
    ASSERT_EQ(copy->width(), 4);
    EXPECT_EQ(copy->layout(), gfx::PixelLayout::bgra());
    const uint8_t* left = copy->row(1);
    // Byte 12 is the fourth and last pixel of the row, at 4 bytes a pixel.
    const uint8_t* right = copy->row(1) + 12;
    EXPECT_EQ((std::vector<int>{left[0], left[1], left[2], left[3]}), (std::vector<int>{0, 0, 255, 255}));
    EXPECT_EQ((std::vector<int>{right[0], right[1], right[2], right[3]}), (std::vector<int>{255, 0, 0, 255}));

    EXPECT_EQ(cache.bitmapFor(photo, 4, 2), copy) << "the same size uses the same copy";
    // The new size replaces the 4 x 2 copy in the cache, so the count stays 1.
    auto zoomed = cache.bitmapFor(photo, 6, 3);
    EXPECT_EQ(zoomed->width(), 6) << "another size, another copy";
    EXPECT_EQ(cache.count(), 1u);
    EXPECT_EQ(cache.bitmapFor(photo, 14, 7), photo) << "drawn near its own size: the source";
    EXPECT_EQ(cache.count(), 0u) << "and the copies are no longer kept";
}

TEST_F(ScaledImageCacheTest, StraightAlphaIsPremultipliedBeforeItIsAveraged) {
    // Columns of opaque red and of fully transparent blue: averaged as they are, the invisible
    // blue would tint the copy.
    const int width = 32, height = 16;
    std::vector<uint8_t> pixels(size_t(width) * height * 4);
    // The width is even, so the parity of i is also that of the column, which makes stripes. An
    // odd width would make a checkerboard.
    for (int i = 0; i < width * height; ++i) {
        bool red = i % 2 == 0;
        uint8_t* p = &pixels[size_t(i) * 4];
        p[0] = red ? 255 : 0, p[1] = 0, p[2] = red ? 0 : 255, p[3] = red ? 255 : 0;
    }
    const gfx::PixelLayout straight{gfx::ColorSpace::deviceRGB, gfx::AlphaInfo::last, gfx::ByteOrder::defaultOrder};
    auto photo = gfx::Bitmap::copy(width, height, straight, pixels.data(), size_t(width) * 4);
    auto copy = cache.bitmapFor(photo, 4, 2);
    ASSERT_TRUE(copy);
    ASSERT_EQ(copy->layout(), gfx::PixelLayout::bgra());
    const uint8_t* p = copy->row(0);
    // Each block holds as many red as transparent pixels: red and alpha average 127.5 and round to
    // 128, and blue, multiplied by alpha 0 beforehand, adds nothing.
    EXPECT_EQ((std::vector<int>{p[0], p[1], p[2], p[3]}), (std::vector<int>{0, 0, 128, 128}));
}

TEST_F(ScaledImageCacheTest, CopiesGoWithTheirSources) {
    auto first = halves(64, 64);
    cache.bitmapFor(first, 8, 8);
    EXPECT_EQ(cache.count(), 1u);
    // This is the test's only reference to the first bitmap. A cache that kept its sources alive
    // would count 2 below.
    first.reset();
    auto second = halves(64, 64);
    cache.bitmapFor(second, 8, 8);
    EXPECT_EQ(cache.count(), 1u) << "the released source's copy is dropped";
}

// The renderer draws a large image through its reduced copy, and the result shows the image.
TEST_F(ScaledImageCacheTest, TheRendererDrawsLargeImagesFromTheCopy) {
    // At scale 2 the view covers 200 x 100 pixels, an eighth of the source on each side, so a copy
    // is due.
    auto view = ui::ImageView::make({0, 0, 100, 50});
    view->setImage(ui::Image::make(halves(1600, 800)));
    view->setContentMode(ui::ContentMode::scaleToFill);
    auto bitmap = render::LayerRenderer::render(*view->layer(), 2, 0);
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(cache.count(), 1u);
    // Row 50 is the middle one, and columns 20 and 180 lie far from the colour border at 100,
    // where blending could change the values.
    const uint8_t* left = bitmap->row(50) + 4 * 20;
    const uint8_t* right = bitmap->row(50) + 4 * 180;
    EXPECT_EQ(left[2], 255);
    EXPECT_EQ(left[0], 0);
    EXPECT_EQ(right[0], 255);
    EXPECT_EQ(right[2], 0);
}

} // namespace
