// The tiled, fused renders agree with the plain reference of every filter, whatever the image
// size, the tile size (tiles smaller than a kernel, tiles cutting the image unevenly) and the
// number of threads.
#include "Reference.h"
#include "TestImages.h"

#include "platform/filters/Context.h"
#include "platform/filters/Filter.h"
#include "platform/filters/Keys.h"

#include <gtest/gtest.h>

#include <string>

using namespace filters;

namespace {

// Renders filters through a tiled Context and compares the pixels with a plain reference of the
// same filter. Each test walks kShapes, which pairs image sizes with context options, builds its
// graph with apply, renders it and takes the largest difference over the pixels. That difference
// must stay below kTolerance, except for the noise, which must match exactly. The last test does
// the same for a whole chain, where errors of one filter could add to those of the next.
struct Shape {
    int width, height;
    Context::Options options;
};

// Used as the trace text, so a failure inside the loops says which size, tiles and thread count it
// came from.
std::string describe(const Shape& s) {
    return std::to_string(s.width) + "x" + std::to_string(s.height) + " tiles " + std::to_string(s.options.tileWidth)
         + "x" + std::to_string(s.options.tileHeight) + " threads " + std::to_string(s.options.threads);
}

// From a single pixel, smaller than a blur's kernel, up to images of many tiles. Odd widths leave
// a last pixel without a partner, and sizes that are no multiple of the tile leave part-filled
// tiles: 301 = 9 x 33 + 4 and 129 = 7 x 17 + 10.
const Shape kShapes[] = {
    {1, 1, {1, 256, 128}}, {3, 2, {2, 1, 1}},         {17, 5, {3, 4, 3}},      {40, 33, {4, 7, 5}},
    {64, 64, {0, 64, 64}}, {300, 260, {0, 256, 128}}, {301, 129, {8, 33, 17}},
};

// The filter is released on return, so the image it gives must keep alive whatever it needs for a
// later render. The name has to be a known filter, as the result is used straight away.
std::shared_ptr<const Image> apply(const char* name, std::vector<std::pair<std::string_view, Value>> values) {
    auto filter = Filter::make(name, values);
    return filter->outputImage();
}

// One step of an 8-bit channel is 1 / 255, about 0.0039, so this is roughly a two-hundredth of a
// step. It leaves room for float sums taken in another order, not for a visible change.
constexpr double kTolerance = 2e-5;

} // namespace

TEST(FastMatchesReference, PerPixelFilters) {
    for (const Shape& s : kShapes) {
        SCOPED_TRACE(describe(s));
        Context context(s.options);
        Pixels photo = testimages::pattern(s.width, s.height, false, 3);
        Pixels other = testimages::pattern(s.width, s.height, false, 4);
        auto image = Image::withPixels(photo), foreground = Image::withPixels(other);

        // The same weights are written again for the reference below, so both places must change
        // together. Weights such as 1.5 and -0.25 can push a channel outside 0 to 1, which both
        // sides have to treat alike.
        auto matrix = apply("CIColorMatrix", {{kCIInputImageKey, image},
                                              {"inputRVector", Vector{0.5, 0.25, 0, 0.1}},
                                              {"inputGVector", Vector{0, 1.5, -0.25, 0}},
                                              {"inputBVector", Vector{0.2, 0, 0.7, 0}},
                                              {"inputAVector", Vector{0, 0, 0.1, 0.8}},
                                              {"inputBiasVector", Vector{0.05, 0, 0.2, 0}}});
        EXPECT_LT(reference::maxDifference(
                      testimages::render(*matrix, context),
                      reference::colorMatrix(
                          photo, {{{0.5, 0.25, 0, 0.1}, {0, 1.5, -0.25, 0}, {0.2, 0, 0.7, 0}, {0, 0, 0.1, 0.8}}},
                          {0.05, 0, 0.2, 0})),
                  kTolerance);

        auto controls = apply("CIColorControls", {{kCIInputImageKey, image},
                                                  {kCIInputSaturationKey, 1.3},
                                                  {kCIInputBrightnessKey, -0.1},
                                                  {kCIInputContrastKey, 1.2}});
        EXPECT_LT(reference::maxDifference(testimages::render(*controls, context),
                                           reference::colorControls(photo, 1.3, -0.1, 1.2)),
                  kTolerance);

        // Soft light is not symmetric: the input image lies on top of the background. The
        // reference takes them in the same order, so a swap would show as a difference.
        auto blend = apply("CISoftLightBlendMode",
                           {{kCIInputImageKey, foreground}, {kCIInputBackgroundImageKey, image}});
        EXPECT_LT(reference::maxDifference(testimages::render(*blend, context), reference::softLight(other, photo)),
                  kTolerance);
    }
}

TEST(FastMatchesReference, NoiseIsTheSameWhereverTheRenderCutsIt) {
    for (const Shape& s : kShapes) {
        SCOPED_TRACE(describe(s));
        auto noise = apply("CIRandomGenerator", {});
        // The generator has no bounds of its own, so the rectangle is given outright. Starting at
        // (-7, 11) covers negative coordinates and an offset from the origin. The casts are needed
        // because braces do not allow an int variable to narrow to double.
        auto rendered = Context(s.options).renderPixels(*noise, {-7, 11, double(s.width), double(s.height)});
        // No tolerance: a noise value depends on its pixel's position alone, so tiles and threads
        // may not change it at all.
        EXPECT_EQ(reference::maxDifference(*rendered, reference::noise(-7, 11, s.width, s.height)), 0);
    }
}

TEST(FastMatchesReference, BlursOfClampedAndOfTransparentEdges) {
    // From a blur of less than a pixel to one whose kernel reaches across several of the smaller
    // tiles.
    for (double sigma : {0.4, 2.1, 6.0}) {
        for (const Shape& s : kShapes) {
            // For sigma 6 the 64 x 64 shape still runs, being exactly 4096 pixels, while 300 x 260
            // and 301 x 129 are skipped.
            if (sigma > 3 && s.width * s.height > 4096)
                continue; // the 2-D reference grows with sigma squared
            SCOPED_TRACE(describe(s) + " sigma " + std::to_string(sigma));
            Context context(s.options);
            Pixels photo = testimages::pattern(s.width, s.height, false, 5);
            auto image = Image::withPixels(photo);

            // Edges repeated outward, cropped back: what the lower-resolution chain does.
            auto clamped = apply("CIGaussianBlur",
                                 {{kCIInputImageKey, image->clampedToExtent()}, {kCIInputRadiusKey, sigma}});
            // Clamping repeats the edges without end, so the blur has to be cut back to the photo
            // before it can be rendered and compared.
            auto cropped = clamped->cropped(image->extent());
            EXPECT_LT(
                reference::maxDifference(testimages::render(*cropped, context), reference::blurClamped(photo, sigma)),
                kTolerance);

            // Transparent around the image: the output reaches past the input by the kernel.
            auto plain = apply("CIGaussianBlur", {{kCIInputImageKey, image}, {kCIInputRadiusKey, sigma}});
            // The blur spreads past the photo, so its origin is no longer (0, 0). The reference is
            // given the same rectangle, or the two results would be compared out of step.
            gfx::Rect e = plain->extent();
            EXPECT_LT(reference::maxDifference(testimages::render(*plain, context),
                                               reference::blurTransparent(photo, sigma, int(e.minX()), int(e.minY()),
                                                                          int(e.width()), int(e.height()))),
                      kTolerance);

            // Adds 0.8 of the difference between the photo and its blur to the photo, so an error
            // in the blur shows here too.
            auto sharpened = apply(
                "CIUnsharpMask", {{kCIInputImageKey, image}, {kCIInputRadiusKey, sigma}, {kCIInputIntensityKey, 0.8}});
            EXPECT_LT(reference::maxDifference(testimages::render(*sharpened, context),
                                               reference::unsharp(photo, sigma, 0.8)),
                      kTolerance);
        }
    }
}

// The lower-resolution chain as a whole (noise, tint, soft light, clamped blur, crop) against the
// reference filters applied one after the other.
TEST(FastMatchesReference, NoiseTintBlendAndBlurChain) {
    // The reference's copy of the tint, with the rows in R, G, B, A order. Together with the blue
    // bias of 0.2, an opaque grey of 0.5 becomes 0.225, 0.225 and 0.5 x 0.8 + 0.2 = 0.6.
    const std::array<reference::Vector4, 4> tint{{{0.45, 0, 0, 0}, {0, 0.45, 0, 0}, {0, 0, 0.8, 0}, {0, 0, 0, 1}}};
    for (const Shape& s : kShapes) {
        SCOPED_TRACE(describe(s));
        Pixels photo = testimages::pattern(s.width, s.height, true, 6);
        auto image = Image::withPixels(photo);
        // Noise is endless, so it is cut to the photo first, which keeps the extents after it
        // finite.
        auto noise = apply("CIRandomGenerator", {})->cropped(image->extent());
        auto tinted = apply("CIColorMatrix", {{kCIInputImageKey, noise},
                                              {"inputRVector", Vector{0.45, 0, 0, 0}},
                                              {"inputGVector", Vector{0, 0.45, 0, 0}},
                                              {"inputBVector", Vector{0, 0, 0.8, 0}},
                                              {"inputAVector", Vector{0, 0, 0, 1}},
                                              {"inputBiasVector", Vector{0, 0, 0.2, 0}}})
                          ->cropped(noise->extent());
        auto blended = apply("CISoftLightBlendMode", {{kCIInputImageKey, tinted}, {kCIInputBackgroundImageKey, image}});
        // Clamp, blur, crop, in this order: without the clamp the edges would fade into
        // transparency, and without the crop the extent would have no end.
        auto blurred = apply("CIGaussianBlur",
                             {{kCIInputImageKey, blended->clampedToExtent()}, {kCIInputRadiusKey, 2.1}})
                           ->cropped(blended->extent());

        // Reads from the inside out: noise, tint, soft light, blur. The noise starts at (0, 0)
        // because the photo's extent does.
        Pixels expected = reference::blurClamped(
            reference::softLight(
                reference::colorMatrix(reference::noise(0, 0, s.width, s.height), tint, {0, 0, 0.2, 0}), photo),
            2.1);
        EXPECT_LT(reference::maxDifference(testimages::render(*blurred, Context(s.options)), expected), kTolerance);
    }
}
