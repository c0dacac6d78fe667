// The image helpers: the filter-graph view of an image, tinting, and solid-colour images.
#include "engine/ImageFilterHelpers.h"

#include "platform/filters/Context.h"
#include "platform/ui/views/Screen.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace velmira {

namespace {

// Width and height count pixels, and scale only decides how many points they make. Alpha is fixed
// at 255, so the colour bytes mean the same premultiplied or not.
std::shared_ptr<const ui::Image> solid(int width, int height, double scale, std::uint8_t r, std::uint8_t g,
                                       std::uint8_t b) {
    // Converting the width first makes the whole product unsigned and wide, instead of multiplying
    // ints.
    std::vector<std::uint8_t> pixels(std::size_t(width) * height * 4);
    for (std::size_t i = 0; i < pixels.size(); i += 4)
        pixels[i] = r, pixels[i + 1] = g, pixels[i + 2] = b, pixels[i + 3] = 255;
    return ui::Image::make(
        gfx::Bitmap::copy(width, height, gfx::PixelLayout::rgba(), pixels.data(), 4 * std::size_t(width)), scale);
}

std::array<int, 4> rgbaAt(const gfx::Bitmap& bitmap, int x, int y) {
    // Four bytes per pixel are assumed, so a grey bitmap must not be passed.
    const std::uint8_t* p = bitmap.row(y) + 4 * x;
    const auto& l = bitmap.layout();
    // A negative alpha index marks a layout without alpha, and such pixels read as opaque.
    return {p[l.redIndex()], p[l.greenIndex()], p[l.blueIndex()], l.alphaIndex() < 0 ? 255 : p[l.alphaIndex()]};
}

// The main screen is shared by all tests in the process, so its scale is put back in the
// destructor, which runs even when an ASSERT leaves the test early.
class ScreenScale {
public:
    // The old scale is read in the initialiser list, before the body overwrites it.
    explicit ScreenScale(double scale) : previous_(ui::Screen::main().scale()) { ui::Screen::main().setScale(scale); }
    ~ScreenScale() { ui::Screen::main().setScale(previous_); }

private:
    double previous_;
};

} // namespace

TEST(CoreImage, TheImagesOwnFilterImageElseOneOfItsBitmap) {
    auto own = filters::Image::withPixels(filters::Pixels(3, 2, {1, 0, 0, 1}));
    // Pointer equality: the filter image the picture was made from must be handed back, not a new
    // one.
    EXPECT_EQ(coreImage(*ui::Image::fromFilterImage(own)), own);

    auto photo = solid(30, 20, 2, 10, 20, 30); // 15 x 10 points
    auto fromBitmap = coreImage(*photo);
    ASSERT_TRUE(fromBitmap);
    // The extent is in pixels, so the scale of 2 plays no part: 30 x 20 and not 15 x 10.
    EXPECT_EQ(fromBitmap->extent(), gfx::Rect(0, 0, 30, 20));
    EXPECT_EQ(fromBitmap->bitmap(), photo->bitmap());
    auto pixels = filters::Context().createBitmap(*fromBitmap, fromBitmap->extent());
    EXPECT_EQ(rgbaAt(*pixels, 29, 19), (std::array<int, 4>{10, 20, 30, 255}));
}

TEST(Tinted, MultipliesTheImageByTheColourAtScaleOne) {
    auto image = solid(8, 6, 2, 255, 128, 255); // 4 x 3 points
    auto result = tinted(image, gfx::Color{1, 1, 0.5, 1});
    ASSERT_NE(result, image);
    EXPECT_EQ(result->scale(), 1);
    // The result has one pixel per point, so the 8 x 6 pixels shrink to 4 x 3 and (2, 1) below
    // lies inside them.
    EXPECT_EQ(result->size(), (gfx::Size{4, 3}));
    auto c = rgbaAt(*result->bitmap(), 2, 1);
    EXPECT_NEAR(c[0], 255, 1);
    EXPECT_NEAR(c[1], 128, 1);
    // 255 x 0.5 is 127.5, which may round either way, hence the tolerance of one.
    EXPECT_NEAR(c[2], 128, 1);
    EXPECT_EQ(c[3], 255);
}

TEST(Tinted, AnImageWithoutABitmapIsItsOwnResult) {
    std::shared_ptr<const ui::Image> image = ui::Image::fromFilterImage(
        filters::Image::withPixels(filters::Pixels(3, 2, {1, 1, 1, 1})));
    EXPECT_EQ(tinted(image, gfx::Color::red()), image);
}

TEST(ImageWithColor, DrawnAtTheScreenScaleAndTakenAtScaleOne) {
    ScreenScale three(3);
    auto image = imageWithColor(gfx::Color{0, 0, 1, 1}, {10, 10});
    ASSERT_TRUE(image && image->bitmap());
    EXPECT_EQ(image->bitmap()->width(), 30);
    EXPECT_EQ(image->bitmap()->height(), 30);
    // Ten points at screen scale 3 are drawn as 30 pixels. Since the result is labelled scale 1,
    // its size reads 30 points and no longer the 10 that were asked for.
    EXPECT_EQ(image->scale(), 1);
    EXPECT_EQ(image->size(), (gfx::Size{30, 30}));
    EXPECT_EQ(rgbaAt(*image->bitmap(), 29, 0), (std::array<int, 4>{0, 0, 255, 255}));
    // A side of zero gives a null image.
    EXPECT_FALSE(imageWithColor(gfx::Color::red(), {0, 10}));
}

} // namespace velmira
