// Photos of extreme shapes through every processor: a result that could not be saved (a side
// longer than a JPEG holds) is never delivered; the run fails at once with the processor's
// preprocessFailure. A result up to the limit is a real image that encodes as the library saves it.
#include "engine/SaveableSize.h"
#include "engine/VLImageColorizer.h"
#include "engine/VLImageLowQuality.h"
#include "engine/VLImageScaler.h"
#include "engine/sr_light.h"

#include "platform/filters/Image.h"
#include "platform/foundation/Console.h"
#include "support/PlatformTest.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <system_error>
#include <tuple>
#include <vector>

namespace velmira {

namespace {

using Result = ProcessorResult<ui::Image>;
using Entry = std::function<void(std::shared_ptr<const ui::Image>, ProcessorCompletion<ui::Image>)>;

// WIDTH x HEIGHT pixels of mid-grey at SCALE, in a bitmap.
std::shared_ptr<const ui::Image> grey(int width, int height, double scale = 1) {
    const std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4, 128);
    return ui::Image::make(gfx::Bitmap::copy(width, height, gfx::PixelLayout::bgrx(), pixels.data(), 4 * size_t(width)),
                           scale);
}

// The same without its pixels: a lazy filter image, so a panorama of 198 megapixels costs
// nothing unless something draws it.
std::shared_ptr<const ui::Image> lazyGrey(int width, int height) {
    return ui::Image::fromFilterImage(filters::Image::withPixels(filters::Pixels(1, 1, {0.5f, 0.5f, 0.5f, 1}))
                                          ->clampedToExtent()
                                          ->cropped({0, 0, double(width), double(height)}));
}

const Entry superResolutionLow = [](std::shared_ptr<const ui::Image> image, ProcessorCompletion<ui::Image> done) {
    std::make_shared<VLImageScaler>()->scaleImage(std::move(image), ScalerOption::low, std::move(done));
};
const Entry lowerResolution = [](std::shared_ptr<const ui::Image> image, ProcessorCompletion<ui::Image> done) {
    std::make_shared<VLImageLowQuality>()->degradeImage(std::move(image), std::move(done));
};
const Entry colorize = [](std::shared_ptr<const ui::Image> image, ProcessorCompletion<ui::Image> done) {
    std::make_shared<VLImageColorizer>()->colorizeImage(std::move(image), std::move(done));
};

class ExtremeShapesTest : public testsupport::PlatformTest {
protected:
    Result run(const Entry& entry, std::shared_ptr<const ui::Image> image) {
        std::vector<Result> results;
        entry(std::move(image), [&results](Result result) { results.push_back(std::move(result)); });
        EXPECT_TRUE(runUntil([&] { return !results.empty(); }, 300));
        runPending();
        return results.empty() ? Result::failure(ProcessorFailure::noImage) : std::move(results.front());
    }
};

} // namespace

TEST(SaveableSize, BothSidesFromAboveZeroToTheLongestJPEGSide) {
    const double longest = gfx::ImageCodec::maxJPEGSide;
    EXPECT_TRUE(isSaveableSize({1, 1}));
    EXPECT_TRUE(isSaveableSize({0.5, 3}));
    EXPECT_TRUE(isSaveableSize({longest, longest}));
    for (const gfx::Size size : {gfx::Size{0, 5}, {5, 0}, {-1, 5}, {longest + 0.5, 5}, {5, longest + 1}})
        EXPECT_FALSE(isSaveableSize(size)) << size.width << " x " << size.height;
    // The limit is the encoder's own: one pixel more and it writes nothing.
    EXPECT_FALSE(gfx::ImageCodec::encodeJPEG(*grey(gfx::ImageCodec::maxJPEGSide, 1)->bitmap(), 0.9).empty());
    EXPECT_TRUE(gfx::ImageCodec::encodeJPEG(*grey(gfx::ImageCodec::maxJPEGSide + 1, 1)->bitmap(), 0.9).empty());
}

TEST_F(ExtremeShapesTest, AResultThatCouldNotBeSavedFailsAtOnceWithThePreprocessFailure) {
    struct Case {
        const char* name;
        std::function<std::shared_ptr<const ui::Image>()> photo;
        std::error_code superResolution, lowerResolution, colorize; // {} for a result
    };
    const std::error_code scaler = make_error_code(ImageScalerError::preprocessFailure);
    const std::error_code lowQuality = make_error_code(LowQualityError::preprocessFailure);
    const std::error_code colorizer = make_error_code(ColorizerError::preprocessFailure);
    const std::vector<Case> cases = {
        {"1 x 100000", [] { return grey(1, 100000); }, scaler, lowQuality, colorizer},
        {"100000 x 1", [] { return grey(100000, 1); }, scaler, lowQuality, colorizer},
        {"66000 x 3000, 198 MP", [] { return lazyGrey(66000, 3000); }, scaler, lowQuality, colorizer},
        {"one pixel past the limit", [] { return grey(gfx::ImageCodec::maxJPEGSide + 1, 2); }, scaler, lowQuality,
         colorizer},
        // Super resolution gives the size in points, lower resolution the pixels.
        {"100000 x 2 pixels at scale 2", [] { return grey(100000, 2, 2); }, {}, lowQuality, {}},
        {"at the limit", [] { return grey(gfx::ImageCodec::maxJPEGSide, 2); }, {}, {}, {}},
    };
    ASSERT_TRUE(sr_light::modelFileURL()) << "the bundle has no sr_light.mlmodelc";
    for (const auto& c : cases) {
        for (const auto& [tool, entry, expected] :
             {std::tuple{"super resolution", superResolutionLow, c.superResolution},
              std::tuple{"lower resolution", lowerResolution, c.lowerResolution},
              std::tuple{"colorize", colorize, c.colorize}}) {
            SCOPED_TRACE(std::string(c.name) + ", " + tool);
            if (!expected && tool == std::string("colorize"))
                continue; // a real colorize run of a long strip is slow and shown elsewhere
            foundation::Console::Capture console;
            const Result result = run(entry, c.photo());
            if (expected) {
                ASSERT_FALSE(result.isSuccess()) << "a result that cannot be saved was delivered";
                EXPECT_EQ(result.error()->code, expected) << result.error()->localizedDescription();
                continue;
            }
            ASSERT_TRUE(result.isSuccess()) << result.error()->localizedDescription();
            const auto image = result.image();
            ASSERT_TRUE(image && image->bitmap());
            EXPECT_TRUE(isSaveableSize({double(image->bitmap()->width()), double(image->bitmap()->height())}));
            EXPECT_TRUE(image->jpegData(0.9)) << "the result has no pixels to save";
        }
    }
}

} // namespace velmira
