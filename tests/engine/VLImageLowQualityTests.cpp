// The lower-resolution processor: the result's size, scale and orientation; noise that tints as
// the table says; each failing step's fallback; the processor contract (one completion, on the
// main queue, always a success, runs in order).
#include "engine/ImageFilterHelpers.h"
#include "engine/VLImageLowQuality.h"

#include "platform/filters/Filter.h"
#include "platform/foundation/MainQueue.h"
#include "platform/ui/views/ImageCanvas.h"
#include "support/PlatformTest.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace velmira {

namespace {

using Result = ProcessorResult<ui::Image>;

// A photo of width x height pixels at `scale` whose colour at (x, y) is colour(x, y).
std::shared_ptr<const ui::Image> photo(int width, int height, const std::function<std::array<int, 3>(int, int)>& colour,
                                       double scale = 1,
                                       ui::Image::Orientation orientation = ui::Image::Orientation::up) {
    std::vector<std::uint8_t> pixels(std::size_t(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            auto c = colour(x, y);
            std::uint8_t* p = &pixels[(std::size_t(y) * width + x) * 4];
            p[0] = std::uint8_t(c[2]), p[1] = std::uint8_t(c[1]), p[2] = std::uint8_t(c[0]),
            p[3] = 0; // B, G, R, unused
        }
    return ui::Image::make(
        gfx::Bitmap::copy(width, height, gfx::PixelLayout::bgrx(), pixels.data(), 4 * std::size_t(width)), scale,
        orientation);
}

std::shared_ptr<const ui::Image> flat(int width, int height, int r, int g, int b) {
    return photo(width, height, [=](int, int) { return std::array<int, 3>{r, g, b}; });
}

std::array<int, 3> rgbAt(const gfx::Bitmap& bitmap, int x, int y) {
    const std::uint8_t* p = bitmap.row(y) + 4 * x;
    const auto& layout = bitmap.layout();
    return {p[layout.redIndex()], p[layout.greenIndex()], p[layout.blueIndex()]};
}

std::array<double, 3> meanColour(const gfx::Bitmap& bitmap) {
    std::array<double, 3> sum{};
    for (int y = 0; y < bitmap.height(); ++y)
        for (int x = 0; x < bitmap.width(); ++x)
            for (int c = 0; c < 3; ++c)
                sum[c] += rgbAt(bitmap, x, y)[c];
    for (double& s : sum)
        s /= double(bitmap.width()) * bitmap.height();
    return sum;
}

bool sameColours(const gfx::Bitmap& a, const gfx::Bitmap& b) {
    if (a.width() != b.width() || a.height() != b.height())
        return false;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (rgbAt(a, x, y) != rgbAt(b, x, y))
                return false;
    return true;
}

std::shared_ptr<ui::Image> degrade(const std::shared_ptr<const ui::Image>& image) {
    return std::make_shared<VLImageLowQuality>()->degrade(image);
}

class VLImageLowQualityTest : public testsupport::PlatformTest {};

} // namespace

TEST(VLImageLowQualityConstants, AreTheTable) {
    EXPECT_EQ(VLImageLowQuality::kNoiseRVector, (filters::Vector{0.45, 0, 0, 0}));
    EXPECT_EQ(VLImageLowQuality::kNoiseGVector, (filters::Vector{0, 0.45, 0, 0}));
    EXPECT_EQ(VLImageLowQuality::kNoiseBVector, (filters::Vector{0, 0, 0.8, 0}));
    EXPECT_EQ(VLImageLowQuality::kNoiseAVector, (filters::Vector{0, 0, 0, 1}));
    EXPECT_EQ(VLImageLowQuality::kNoiseBiasVector, (filters::Vector{0, 0, 0.2, 0}));
    EXPECT_EQ(VLImageLowQuality::kBlurRadius, 2.1);
}

TEST(VLImageLowQuality, TheResultHasTheInputsPixelSizeAtScaleOneUpright) {
    auto input = flat(37, 23, 128, 128, 128);
    auto atScaleTwo = ui::Image::make(input->bitmap(), 2);
    auto result = degrade(atScaleTwo);
    ASSERT_TRUE(result && result->bitmap());
    EXPECT_NE(result, atScaleTwo);
    EXPECT_EQ(result->bitmap()->width(), 37);
    EXPECT_EQ(result->bitmap()->height(), 23);
    EXPECT_EQ(result->scale(), 1);
    EXPECT_EQ(result->orientation(), ui::Image::Orientation::up);
    EXPECT_EQ(result->size(), (gfx::Size{37, 23}));
}

// The noise is tinted dim in red and green (0.45 u) and bright in blue (0.8 u + 0.2), so on
// mid-grey soft light darkens red and green (to about 110 on average) and lightens blue (to
// about 132); and it varies from pixel to pixel.
TEST(VLImageLowQuality, NoiseDarkensRedAndGreenAndLightensBlue) {
    auto result = degrade(flat(64, 48, 128, 128, 128));
    auto mean = meanColour(*result->bitmap());
    EXPECT_NEAR(mean[0], 110, 3);
    EXPECT_NEAR(mean[1], 110, 3);
    EXPECT_NEAR(mean[2], 132, 2);
    EXPECT_NE(rgbAt(*result->bitmap(), 10, 10), rgbAt(*result->bitmap(), 30, 20));
    // The same photo degrades the same way every time.
    EXPECT_TRUE(sameColours(*result->bitmap(), *degrade(flat(64, 48, 128, 128, 128))->bitmap()));
}

// Without noise the chain is the blur alone: a flat photo stays exactly flat, and a sharp edge
// softens over a few pixels on each side and no further.
TEST(VLImageLowQuality, WithoutANoiseStepTheResultIsBlurredButNoiseFree) {
    for (const char* missing : {"CIRandomGenerator", "CIColorMatrix", "CISoftLightBlendMode"}) {
        SCOPED_TRACE(missing);
        filters::Filter::Unavailable unavailable(missing);
        auto flatResult = degrade(flat(40, 30, 100, 150, 200));
        for (int y = 0; y < 30; y += 7)
            for (int x = 0; x < 40; x += 3)
                ASSERT_EQ(rgbAt(*flatResult->bitmap(), x, y), (std::array<int, 3>{100, 150, 200}));

        auto edge = photo(40, 10, [](int x, int) {
            return x < 20 ? std::array<int, 3>{0, 0, 0} : std::array<int, 3>{240, 240, 240};
        });
        auto blurred = degrade(edge);
        const gfx::Bitmap& b = *blurred->bitmap();
        EXPECT_EQ(rgbAt(b, 11, 5)[0], 0);   // more than 3 radii from the edge: untouched
        EXPECT_GT(rgbAt(b, 17, 5)[0], 5);   // the light side bleeds in
        EXPECT_LT(rgbAt(b, 19, 5)[0], 120); // but less than half
        EXPECT_GT(rgbAt(b, 20, 5)[0], 120);
        EXPECT_LT(rgbAt(b, 22, 5)[0], 235);
        EXPECT_EQ(rgbAt(b, 28, 5)[0], 240);
        // Edge pixels repeat outward, so the photo's border keeps its colour.
        EXPECT_EQ(rgbAt(b, 0, 0)[0], 0);
        EXPECT_EQ(rgbAt(b, 39, 9)[0], 240);
    }
}

TEST(VLImageLowQuality, APhotoWhoseBlurCannotBeMadeComesBackAsTheVeryInput) {
    filters::Filter::Unavailable unavailable("CIGaussianBlur");
    auto input = flat(16, 16, 10, 20, 30);
    EXPECT_EQ(degrade(input), input);
}

TEST(VLImageLowQuality, APhotoThatCannotBeRenderedComesBackAsTheVeryInput) {
    // 20000 x 20000 pixels is past the render limit; the photo is lazy, so it costs nothing.
    auto huge = filters::Image::withPixels(filters::Pixels(1, 1, {0.5f, 0.5f, 0.5f, 1}))
                    ->clampedToExtent()
                    ->cropped({0, 0, 20000, 20000});
    auto input = ui::Image::fromFilterImage(huge);
    ASSERT_TRUE(input);
    EXPECT_EQ(degrade(input), input);
}

// The result is always upright, so a photo stored turned comes back as it is shown: the same as
// degrading an upright copy of it.
TEST(VLImageLowQuality, APhotoStoredTurnedComesBackAsItIsShown) {
    auto stored = photo(
        30, 20,
        [](int x, int y) {
            return std::array<int, 3>{8 * x, 12 * y, 100};
        },
        1, ui::Image::Orientation::right);
    auto upright = ui::ImageCanvas::render(stored->size(), true, 1, [&](gfx::BitmapContext&) {
        stored->draw(gfx::Point{0, 0});
    });
    ASSERT_TRUE(upright);
    auto turned = degrade(stored), direct = degrade(upright);
    EXPECT_EQ(turned->bitmap()->width(), 20);
    EXPECT_EQ(turned->bitmap()->height(), 30);
    EXPECT_TRUE(sameColours(*turned->bitmap(), *direct->bitmap()));
}

TEST_F(VLImageLowQualityTest, CompletesOnceOnTheMainQueueWithASuccessAndRunsInOrder) {
    std::vector<std::pair<int, Result>> completions;
    auto input = flat(24, 16, 90, 90, 90);
    std::weak_ptr<VLImageLowQuality> processor;
    {
        auto first = std::make_shared<VLImageLowQuality>();
        processor = first;
        first->degradeImage(input, [&](Result r) {
            EXPECT_TRUE(foundation::mainQueue().isCurrent());
            completions.emplace_back(1, std::move(r));
        });
    }
    {
        filters::Filter::Unavailable unavailable("CIGaussianBlur"); // the second run falls back
        std::make_shared<VLImageLowQuality>()->degradeImage(input, [&](Result r) {
            EXPECT_TRUE(foundation::mainQueue().isCurrent());
            completions.emplace_back(2, std::move(r));
        });
        ASSERT_TRUE(runUntil([&] { return completions.size() == 2; }));
    }
    runPending();
    ASSERT_EQ(completions.size(), 2u);
    EXPECT_EQ(completions[0].first, 1);
    EXPECT_EQ(completions[1].first, 2);
    ASSERT_TRUE(completions[0].second.isSuccess());
    EXPECT_EQ(completions[0].second.image()->bitmap()->width(), 24);
    ASSERT_TRUE(completions[1].second.isSuccess());
    EXPECT_EQ(completions[1].second.image(), input);
    EXPECT_TRUE(processor.expired());
}

} // namespace velmira
