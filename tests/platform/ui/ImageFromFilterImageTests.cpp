// An image made from a filter-graph image: no bitmap, its size from the extent and scale, and
// its pixels rendered when it is drawn or encoded.
#include "platform/filters/Image.h"
#include "platform/ui/views/Image.h"
#include "platform/ui/views/ImageCanvas.h"

#include <gtest/gtest.h>

TEST(ImageFromFilterImage, KeepsTheFilterImageAndRendersItWhenDrawn) {
    auto red = filters::Image::withPixels(filters::Pixels(4, 2, {1, 0, 0, 1}));
    auto image = ui::Image::fromFilterImage(red, 2);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->filterImage(), red);
    EXPECT_FALSE(image->bitmap());
    EXPECT_EQ(image->size(), (gfx::Size{2, 1}));

    auto drawn = ui::ImageCanvas::render({2, 1}, true, 2, [&](gfx::BitmapContext&) { image->draw(gfx::Point{0, 0}); });
    ASSERT_TRUE(drawn && drawn->bitmap());
    const auto& bitmap = *drawn->bitmap();
    EXPECT_EQ(bitmap.row(1)[3 * 4 + bitmap.layout().redIndex()], 255);
    EXPECT_EQ(bitmap.row(1)[3 * 4 + bitmap.layout().greenIndex()], 0);
    EXPECT_TRUE(image->pngData());

    EXPECT_FALSE(ui::Image::fromFilterImage(nullptr));
    EXPECT_FALSE(ui::Image::fromFilterImage(red->clampedToExtent()));
    EXPECT_FALSE(ui::Image::fromFilterImage(red, 0));
}
