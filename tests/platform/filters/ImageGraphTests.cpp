// The image graph's own operations (extents, crop, clamp, transform) and what a context renders.
#include "TestImages.h"

#include "platform/filters/Context.h"
#include "platform/filters/Filter.h"

#include <gtest/gtest.h>

using namespace filters;

namespace {

// A 3 x 2 image whose red component tells the pixel: red = 10 y + x (divided by 100), opaque.
Pixels numbered() {
    Pixels p(3, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            p.set(x, y, {(10 * y + x) / 100.0f, 0, 0, 1});
    return p;
}

float red(const Pixels& p, int x, int y) { return p.at(x, y).r * 100; }

} // namespace

TEST(ImageGraph, ExtentsOfSourcesAndOperations) {
    auto image = Image::withPixels(numbered());
    EXPECT_EQ(image->extent(), gfx::Rect(0, 0, 3, 2));
    EXPECT_FALSE(image->isInfinite());
    EXPECT_TRUE(image->clampedToExtent()->isInfinite());
    EXPECT_EQ(image->clampedToExtent()->cropped({-5, -5, 7, 8})->extent(), gfx::Rect(-5, -5, 7, 8));
    EXPECT_EQ(image->cropped({1, 1, 10, 10})->extent(), gfx::Rect(1, 1, 2, 1));
    EXPECT_TRUE(image->cropped({5, 5, 1, 1})->extent().isEmpty());
    EXPECT_EQ(image->transformed(gfx::AffineTransform::scale(2, 3))->extent(), gfx::Rect(0, 0, 6, 6));
    auto noise = Filter::make("CIRandomGenerator")->outputImage();
    EXPECT_TRUE(noise->isInfinite());
    EXPECT_EQ(noise->cropped(image->extent())->extent(), image->extent());
}

TEST(ImageGraph, CropKeepsThePixelsInsideAndClearsTheRest) {
    auto cropped = Image::withPixels(numbered())->cropped({1, 0, 2, 1});
    Pixels p = *Context().renderPixels(*cropped, {0, 0, 3, 2});
    EXPECT_EQ(red(p, 1, 0), 1);
    EXPECT_EQ(red(p, 2, 0), 2);
    EXPECT_EQ(p.at(0, 0), Pixel{});
    EXPECT_EQ(p.at(1, 1), Pixel{});
}

TEST(ImageGraph, ClampRepeatsTheNearestEdgePixel) {
    auto clamped = Image::withPixels(numbered())->clampedToExtent();
    Pixels p = *Context({1, 2, 2}).renderPixels(*clamped, {-2, -1, 7, 4});
    const float expected[4][7] = {
        {0, 0, 0, 1, 2, 2, 2},
        {0, 0, 0, 1, 2, 2, 2},
        {10, 10, 10, 11, 12, 12, 12},
        {10, 10, 10, 11, 12, 12, 12},
    };
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 7; ++x)
            EXPECT_NEAR(red(p, x, y), expected[y][x], 1e-5) << x << "," << y;
    // Far from the image, still the nearest corner.
    EXPECT_NEAR(red(*Context().renderPixels(*clamped, {1000, -1000, 1, 1}), 0, 0), 2, 1e-5);
}

TEST(ImageGraph, TransformsSampleBetweenPixelCentres) {
    auto image = Image::withPixels(numbered());
    // A whole-pixel shift copies.
    Pixels shifted = testimages::render(*image->transformed(gfx::AffineTransform::translation(4, -1)));
    EXPECT_EQ(red(shifted, 2, 1), 12);
    // Twice as large horizontally: output centre 1.5 maps to input 0.75, a quarter of the way
    // from pixel 0's centre (0.5) to pixel 1's (1.5).
    Pixels wide = testimages::render(*image->transformed(gfx::AffineTransform::scale(2, 1)));
    ASSERT_EQ(wide.width(), 6);
    EXPECT_NEAR(red(wide, 1, 0), 0.25, 1e-5);
    EXPECT_NEAR(red(wide, 2, 1), 10.75, 1e-5);
    // Flattened: nothing left.
    EXPECT_TRUE(image->transformed(gfx::AffineTransform::scale(0, 1))->extent().isEmpty());
}

TEST(ImageGraph, ContextRendersOnlyBoundedNonEmptyRects) {
    auto image = Image::withPixels(numbered());
    EXPECT_FALSE(Context().renderPixels(*image, {}));
    EXPECT_FALSE(Context().renderPixels(*image->clampedToExtent(), image->clampedToExtent()->extent()));
    EXPECT_FALSE(Context().renderPixels(*image, {0, 0, 1 << 15, 1 << 14}));
    // Outside the extent a render is transparent.
    Pixels p = *Context().renderPixels(*image, {-1, 0, 2, 1});
    EXPECT_EQ(p.at(0, 0), Pixel{});
    EXPECT_EQ(red(p, 1, 0), 0);
    EXPECT_EQ(p.at(1, 0).a, 1);
}
