// Each filter's formula on tiny images whose expected pixels are worked out by hand.
#include "TestImages.h"

#include "platform/filters/Context.h"
#include "platform/filters/Filter.h"
#include "platform/filters/Keys.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

using namespace filters;

namespace {

std::shared_ptr<const Image> solid(int width, int height, Pixel p) {
    return Image::withPixels(Pixels(width, height, p));
}

Pixel only(const Image& image) { return testimages::render(image).at(0, 0); }

void expectNear(Pixel actual, Pixel expected, float tolerance = 1e-6f) {
    EXPECT_NEAR(actual.r, expected.r, tolerance);
    EXPECT_NEAR(actual.g, expected.g, tolerance);
    EXPECT_NEAR(actual.b, expected.b, tolerance);
    EXPECT_NEAR(actual.a, expected.a, tolerance);
}

std::shared_ptr<const Image> softLight(Pixel foreground, Pixel background) {
    auto f = Filter::make("CISoftLightBlendMode");
    f->setValue(kCIInputImageKey, solid(1, 1, foreground));
    f->setValue(kCIInputBackgroundImageKey, solid(1, 1, background));
    return f->outputImage();
}

} // namespace

// r' = R.(r,g,b,a) + bias.x and so on; here the lower-resolution tint.
TEST(FilterFormula, ColorMatrixWeighsTheStraightComponents) {
    auto f = Filter::make("CIColorMatrix", {{kCIInputImageKey, solid(1, 1, {0.2f, 0.4f, 0.6f, 1})},
                                            {"inputRVector", Vector{0.45, 0, 0, 0}},
                                            {"inputGVector", Vector{0, 0.45, 0, 0}},
                                            {"inputBVector", Vector{0, 0, 0.8, 0}},
                                            {"inputAVector", Vector{0, 0, 0, 1}},
                                            {"inputBiasVector", Vector{0, 0, 0.2, 0}}});
    expectNear(only(*f->outputImage()), {0.09f, 0.18f, 0.68f, 1});

    // Half-transparent input: the matrix sees the straight colour (0.2, 0.4, 0.6), and the
    // result is premultiplied by the new alpha 0.5.
    f->setValue(kCIInputImageKey, solid(1, 1, {0.1f, 0.2f, 0.3f, 0.5f}));
    expectNear(only(*f->outputImage()), {0.045f, 0.09f, 0.34f, 0.5f});

    // Each output mixes the inputs by its own vector.
    f->setDefaults();
    f->setValue(kCIInputImageKey, solid(1, 1, {0.2f, 0.4f, 0.6f, 1}));
    f->setValue("inputRVector", Vector{0, 0, 1, 0});
    f->setValue("inputGVector", Vector{0.5, 0.5, 0, 0});
    f->setValue("inputBiasVector", Vector{0, 0.1, 0, 0});
    expectNear(only(*f->outputImage()), {0.6f, 0.4f, 0.6f, 1});
}

TEST(FilterFormula, ColorControlsSaturationBrightnessContrast) {
    struct Case {
        double saturation, brightness, contrast;
        Pixel expected;
    };
    // luma of (0.2, 0.4, 0.6) = 0.2125*0.2 + 0.7154*0.4 + 0.0721*0.6 = 0.37192
    const Case cases[] = {
        {1, 0, 1, {0.2f, 0.4f, 0.6f, 1}},               // unchanged
        {0, 0, 1, {0.37192f, 0.37192f, 0.37192f, 1}},   // grey of the same luma
        {2, 0, 1, {0.02808f, 0.42808f, 0.82808f, 1}},   // 2c - luma
        {1, 0.1, 1, {0.3f, 0.5f, 0.7f, 1}},             // + 0.1
        {1, 0, 2, {-0.1f, 0.3f, 0.7f, 1}},              // (c - 0.5) * 2 + 0.5, not clamped
        {1, 0, 0, {0.5f, 0.5f, 0.5f, 1}},               // all mid-grey
        {0, 0.1, 2, {0.44384f, 0.44384f, 0.44384f, 1}}, // saturation, then brightness, then contrast
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.saturation << " " << c.brightness << " " << c.contrast);
        auto f = Filter::make("CIColorControls");
        f->setValue(kCIInputImageKey, solid(1, 1, {0.2f, 0.4f, 0.6f, 1}));
        f->setValue(kCIInputSaturationKey, c.saturation);
        f->setValue(kCIInputBrightnessKey, c.brightness);
        f->setValue(kCIInputContrastKey, c.contrast);
        expectNear(only(*f->outputImage()), c.expected, 2e-6f);
    }
}

TEST(FilterFormula, ColorControlsAtTheirDefaultsGiveTheInputBitForBit) {
    Pixels photo = testimages::pattern(9, 7);
    auto f = Filter::make("CIColorControls");
    f->setValue(kCIInputImageKey, Image::withPixels(photo));
    Pixels out = testimages::render(*f->outputImage());
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 9; ++x)
            EXPECT_EQ(out.at(x, y), photo.at(x, y));
}

// Soft light lightens where the foreground is above mid-grey, darkens below, and leaves the
// background alone at mid-grey.
TEST(FilterFormula, SoftLight) {
    struct Case {
        float foreground, background, expected;
    };
    const Case cases[] = {
        {0.5f, 0.25f, 0.25f},   // mid-grey: unchanged
        {0.0f, 0.25f, 0.0625f}, // b - b(1 - b) = 0.25 - 0.1875
        {1.0f, 0.25f, 0.5f},    // b + D(b) - b, D(0.25) = ((4 - 12) 0.25 + 4) 0.25 = 0.5
        {1.0f, 0.64f, 0.8f},    // D(b) = sqrt(b)
        {0.75f, 0.64f, 0.72f},  // 0.64 + 0.5 (0.8 - 0.64)
        {0.25f, 0.5f, 0.375f},  // 0.5 - 0.5 * 0.5 * 0.5
        {1.0f, 0.0f, 0.0f},     // black stays black
        {0.0f, 1.0f, 1.0f},     // white stays white
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.foreground << " over " << c.background);
        float f = c.foreground, b = c.background;
        expectNear(only(*softLight({f, f, f, 1}, {b, b, b, 1})), {c.expected, c.expected, c.expected, 1});
    }
}

TEST(FilterFormula, SoftLightCompositesByTheForegroundsAlpha) {
    // Foreground white at alpha 0.5 over opaque 0.25: half the blend (0.5), half the background.
    expectNear(only(*softLight({0.5f, 0.5f, 0.5f, 0.5f}, {0.25f, 0.25f, 0.25f, 1})), {0.375f, 0.375f, 0.375f, 1});
    // Opaque foreground over nothing: the foreground itself.
    expectNear(only(*softLight({0.3f, 0.6f, 0.9f, 1}, {0, 0, 0, 0})), {0.3f, 0.6f, 0.9f, 1});
}

// A single white pixel blurs into the kernel itself: w(i) w(j) with
// w(i) = exp(-i^2 / (2 sigma^2)) / sum, cut at ceil(3 sigma); the radius is the standard deviation.
TEST(FilterFormula, GaussianBlurOfOnePixelIsTheKernel) {
    const double sigma = 1.0;
    double weights[4], sum = 0;
    for (int i = 0; i <= 3; ++i)
        weights[i] = std::exp(-i * i / 2.0);
    for (int i = -3; i <= 3; ++i)
        sum += weights[std::abs(i)];

    Pixels dot(1, 1, {1, 1, 1, 1});
    auto f = Filter::make("CIGaussianBlur");
    f->setValue(kCIInputImageKey, Image::withPixels(dot));
    f->setValue(kCIInputRadiusKey, sigma);
    auto out = f->outputImage();
    EXPECT_EQ(out->extent(), gfx::Rect(-3, -3, 7, 7));
    Pixels p = testimages::render(*out);
    double total = 0, spread = 0;
    for (int y = -3; y <= 3; ++y)
        for (int x = -3; x <= 3; ++x) {
            double expected = weights[std::abs(x)] * weights[std::abs(y)] / (sum * sum);
            EXPECT_NEAR(p.at(x + 3, y + 3).g, expected, 1e-7);
            total += p.at(x + 3, y + 3).a;
            spread += x * x * p.at(x + 3, y + 3).a;
        }
    EXPECT_NEAR(total, 1, 1e-6);
    EXPECT_NEAR(std::sqrt(spread), sigma, 0.02); // the cut at 3 sigma loses a little of the tails
}

TEST(FilterFormula, GaussianBlurDefaultsAndZeroRadius) {
    auto f = Filter::make("CIGaussianBlur");
    EXPECT_EQ(std::get<double>(*f->value(kCIInputRadiusKey)), 10);
    Pixels photo = testimages::pattern(5, 4);
    f->setValue(kCIInputImageKey, Image::withPixels(photo));
    f->setValue(kCIInputRadiusKey, 0);
    EXPECT_EQ(f->outputImage()->extent(), gfx::Rect(0, 0, 5, 4));
    Pixels out = testimages::render(*f->outputImage());
    EXPECT_EQ(out.at(3, 2), photo.at(3, 2));
}

// out = in + intensity (in - blur(in)), edges repeated outward for the blur.
TEST(FilterFormula, UnsharpMaskOnAStep) {
    const double sigma = 0.5; // reaches 2 pixels: weights w0, w1, w2
    double w[3], sum = 0;
    for (int i = 0; i <= 2; ++i)
        w[i] = std::exp(-i * i / (2 * sigma * sigma));
    sum = w[0] + 2 * w[1] + 2 * w[2];
    for (double& v : w)
        v /= sum;

    // Columns 0..2 dark (0.2), 3..5 light (0.8); rows all alike.
    Pixels step(6, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 6; ++x) {
            float v = x < 3 ? 0.2f : 0.8f;
            step.set(x, y, {v, v, v, 1});
        }
    auto f = Filter::make("CIUnsharpMask");
    f->setValue(kCIInputImageKey, Image::withPixels(step));
    f->setValue(kCIInputRadiusKey, sigma);
    f->setValue(kCIInputIntensityKey, 2.0);
    auto out = f->outputImage();
    EXPECT_EQ(out->extent(), gfx::Rect(0, 0, 6, 3));
    Pixels p = testimages::render(*out);

    // Column 2 has light pixels 1 and 2 to its right; column 3 dark ones 1 and 2 to its left.
    double blur2 = 0.2 * (w[0] + w[1] + w[2]) + 0.8 * (w[1] + w[2]);
    double blur3 = 0.8 * (w[0] + w[1] + w[2]) + 0.2 * (w[1] + w[2]);
    EXPECT_NEAR(p.at(2, 1).r, 0.2 + 2 * (0.2 - blur2), 1e-6); // darker than the dark side
    EXPECT_NEAR(p.at(3, 1).r, 0.8 + 2 * (0.8 - blur3), 1e-6); // lighter than the light side
    EXPECT_NEAR(p.at(0, 1).r, 0.2, 1e-6);                     // flat (edge repeated): unchanged
    EXPECT_NEAR(p.at(5, 1).r, 0.8, 1e-6);
    EXPECT_NEAR(p.at(2, 1).a, 1, 1e-6);
}

TEST(FilterFormula, UnsharpMaskDefaultsAndZeroIntensityLeavesTheImage) {
    auto f = Filter::make("CIUnsharpMask");
    EXPECT_EQ(std::get<double>(*f->value(kCIInputRadiusKey)), 2.5);
    EXPECT_EQ(std::get<double>(*f->value(kCIInputIntensityKey)), 0.5);
    Pixels photo = testimages::pattern(11, 6);
    f->setValue(kCIInputImageKey, Image::withPixels(photo));
    f->setValue(kCIInputIntensityKey, 0);
    Pixels out = testimages::render(*f->outputImage());
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 11; ++x)
            EXPECT_EQ(out.at(x, y), photo.at(x, y));
}

// Four values per pixel, uniform in 0..1, independent of each other and of the neighbours, the
// same for a position on every render.
TEST(FilterFormula, RandomGeneratorStatistics) {
    auto noise = Filter::make("CIRandomGenerator")->outputImage();
    EXPECT_TRUE(noise->isInfinite());
    const int n = 256;
    Pixels p = *Context().renderPixels(*noise, {100, -50, n, n});
    double mean[4] = {}, square[4] = {}, cross = 0, neighbour = 0;
    int low = 0;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            Pixel v = p.at(x, y);
            double c[4] = {v.r / v.a, v.g / v.a, v.b / v.a, v.a};
            for (int k = 0; k < 4; ++k) {
                ASSERT_GT(c[k], 0);
                ASSERT_LT(c[k], 1);
                mean[k] += c[k], square[k] += c[k] * c[k];
            }
            low += c[0] < 0.1;
            cross += (c[0] - 0.5) * (c[2] - 0.5);
            if (x > 0)
                neighbour += (c[1] - 0.5) * (p.at(x - 1, y).a - 0.5);
        }
    const double count = n * n;
    for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(mean[k] / count, 0.5, 0.005);
        EXPECT_NEAR(square[k] / count - std::pow(mean[k] / count, 2), 1.0 / 12, 0.002); // variance of U(0, 1)
    }
    EXPECT_NEAR(low / count, 0.1, 0.005);
    EXPECT_NEAR(cross / count * 12, 0, 0.02); // correlation between two channels
    EXPECT_NEAR(neighbour / count * 12, 0, 0.02);

    Pixels again = *Context({1, 16, 16}).renderPixels(*noise, {100, -50, n, n});
    EXPECT_EQ(again.at(17, 200), p.at(17, 200));
}
