// The super-resolution processor: the option's raw values, a missing model ending the run with
// preprocessFailure and its one console line, and real runs with the bundle's sr_light that come
// back at the input's size in points, at scale 1, with the input's colours.
#include "engine/VLImageScaler.h"
#include "engine/sr_light.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/RunLoop.h"
#include "support/PlatformTest.h"

#include <gtest/gtest.h>

#include <vector>

namespace velmira {

namespace {

using Result = ProcessorResult<ui::Image>;

// A photo of WIDTH x HEIGHT pixels at SCALE, one colour, in a red-green-blue-alpha bitmap.
std::shared_ptr<const ui::Image> solidPhoto(int width, int height, double scale, uint8_t r, uint8_t g, uint8_t b) {
    // Widening to size_t before multiplying keeps the byte count out of int arithmetic; the 4000 x
    // 3000 photo used below needs 48,000,000 bytes.
    std::vector<uint8_t> pixels(size_t(width) * height * 4);
    for (size_t i = 0; i < pixels.size(); i += 4)
        pixels[i] = r, pixels[i + 1] = g, pixels[i + 2] = b, pixels[i + 3] = 255;
    // The rows are packed, so the stride handed over is 4 x width bytes, 16,000 for a 4000-pixel
    // row. It has to agree with how the vector was filled above.
    return ui::Image::make(gfx::Bitmap::copy(width, height, gfx::PixelLayout::rgba(), pixels.data(), 4 * size_t(width)),
                           scale);
}

std::array<int, 3> rgbAt(const gfx::Bitmap& bitmap, int x, int y) {
    // The bit count is multiplied before the division: at 32 bits per pixel, x = 50 gives byte
    // 200. The channel offsets come from the bitmap's own layout, so a result stored in another
    // channel order than the input still reads correctly.
    const uint8_t* pixel = bitmap.row(y) + x * bitmap.bitsPerPixel() / 8;
    const auto& layout = bitmap.layout();
    return {pixel[layout.redIndex()], pixel[layout.greenIndex()], pixel[layout.blueIndex()]};
}

class VLImageScalerTest : public testsupport::PlatformTest {
protected:
    // Starts a run on the main thread as the processing screen does, and waits for its completion.
    std::vector<Result> runAll(const std::vector<std::pair<std::shared_ptr<const ui::Image>, ScalerOption>>& runs) {
        // The completions write into this local by reference, which is why the function waits for
        // them before it returns.
        std::vector<Result> results;
        // All runs are started before any waiting, and each gets its own processor that no
        // variable here keeps. The results arrive in completion order.
        for (const auto& [image, option] : runs)
            std::make_shared<VLImageScaler>()->scaleImage(image, option, [&results](Result result) {
                EXPECT_TRUE(foundation::RunLoop::isMainThread());
                results.push_back(std::move(result));
            });
        // One limit of 120 covers all the runs together. The checks are EXPECT because gtest's
        // fatal ASSERT needs a function returning void.
        EXPECT_TRUE(runUntil([&] { return results.size() == runs.size(); }, 120));
        // The wait ends as soon as the count is reached, so a surplus completion could still be
        // queued. Draining the loop lets it arrive and be counted below.
        runPending();
        EXPECT_EQ(results.size(), runs.size()) << "a completion ran more than once";
        return results;
    }
    Result run(std::shared_ptr<const ui::Image> image, ScalerOption option) {
        // If no completion came, at(0) throws on the empty list instead of reading past it. The
        // move takes the result out of the temporary vector before that vector is destroyed.
        return std::move(runAll({{std::move(image), option}}).at(0));
    }
};

// Points the bundle at an empty resource folder for one test, then back.
class EmptyBundle {
public:
    // The old directory is read in the initialiser list, before the body redirects the bundle. The
    // models folder is created but left empty, so the folder exists and only its contents are
    // missing.
    explicit EmptyBundle(const std::filesystem::path& folder)
        : previous_(foundation::Bundle::main().resourceDirectory()) {
        std::filesystem::create_directories(folder / "models");
        foundation::Bundle::main().setResourceDirectory(folder);
    }
    // The main bundle is shared by the whole process. Restoring it in the destructor also works
    // when an ASSERT leaves the test early.
    ~EmptyBundle() { foundation::Bundle::main().setResourceDirectory(previous_); }

private:
    std::filesystem::path previous_;
};

} // namespace

TEST(ScalerOption, OnlyZeroAndOneAreOptions) {
    EXPECT_EQ(scalerOptionFromRawValue(0), ScalerOption::low);
    EXPECT_EQ(scalerOptionFromRawValue(1), ScalerOption::high);
    // The values just outside the range, 2 and -1, give an empty result rather than being clamped
    // to a neighbouring option.
    EXPECT_FALSE(scalerOptionFromRawValue(2));
    EXPECT_FALSE(scalerOptionFromRawValue(-1));
    EXPECT_EQ(scalerInputSize(), (gfx::Size{512, 512}));
}

TEST_F(VLImageScalerTest, AMissingModelEndsTheRunWithPreprocessFailureAndOneConsoleLine) {
    EmptyBundle bundle(home.temporary() / "bundle");
    foundation::Console::Capture console;
    const auto result = run(solidPhoto(64, 48, 1, 10, 20, 30), ScalerOption::high);
    // error() is dereferenced next, so an unexpected success has to stop the test here.
    ASSERT_FALSE(result.isSuccess());
    EXPECT_EQ(result.error()->code, ImageScalerError::preprocessFailure);
    EXPECT_EQ(result.error()->localizedDescription(), "preprocessFailure");
    EXPECT_EQ(console.lines(), std::vector<std::string>{"preprocessFailure"});
}

TEST_F(VLImageScalerTest, NoImageFailsWithPreprocessFailureAndOneConsoleLine) {
    foundation::Console::Capture console;
    // No EmptyBundle is set up, so the null image is the condition under test. The failure still
    // arrives through the completion, like that of any other run.
    auto result = run(nullptr, ScalerOption::low);
    ASSERT_FALSE(result.isSuccess());
    EXPECT_EQ(result.error()->code, ImageScalerError::preprocessFailure);
    EXPECT_EQ(console.lines(), std::vector<std::string>{"preprocessFailure"});
}

TEST_F(VLImageScalerTest, RunsCompleteInOrderAndAProcessorLivesExactlyAsLongAsItsWork) {
    EmptyBundle bundle(home.temporary() / "bundle");
    foundation::Console::Capture console;
    std::vector<int> order;
    // A weak pointer watches the processor without prolonging its life.
    std::weak_ptr<VLImageScaler> first;
    {
        auto scaler = std::make_shared<VLImageScaler>();
        first = scaler;
        // After this block only the pending work can hold the first processor. The order list is
        // captured by reference and therefore has to outlive the block.
        scaler->scaleImage(solidPhoto(8, 8, 1, 0, 0, 0), ScalerOption::high, [&](Result) { order.push_back(1); });
    } // the caller lets go at once
    std::make_shared<VLImageScaler>()->scaleImage(solidPhoto(8, 8, 1, 0, 0, 0), ScalerOption::low,
                                                  [&](Result) { order.push_back(2); });
    ASSERT_TRUE(runUntil([&] { return order.size() == 2; }));
    // Draining the loop lets anything still queued let go of the processor before expired() is
    // asked, and gives a repeated completion the chance to show up in the order.
    runPending();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_TRUE(first.expired());
    EXPECT_EQ(console.lines(), (std::vector<std::string>{"preprocessFailure", "preprocessFailure"}));
}

TEST_F(VLImageScalerTest, ALowRunComesBackAtTheInputsSizeInPointsAtScaleOne) {
    ASSERT_TRUE(sr_light::modelFileURL()) << "the bundle has no sr_light.mlmodelc";
    struct Case {
        int pixelWidth, pixelHeight;
        double scale;
        gfx::Size expected;
    };
    // The expected size is pixels divided by scale: 200 pixels at scale 2 are 100 points, returned
    // as 100 pixels at scale 1. The first case is neither square nor as small as the 512 x 512
    // input size.
    for (const Case& c : {Case{4000, 3000, 1, {4000, 3000}}, Case{200, 200, 2, {100, 100}}}) {
        const auto result = run(solidPhoto(c.pixelWidth, c.pixelHeight, c.scale, 200, 120, 40), ScalerOption::low);
        // The streamed message is evaluated only when the assertion fails, so error() is not
        // touched on success.
        ASSERT_TRUE(result.isSuccess()) << result.error()->localizedDescription();
        const auto image = result.image();
        EXPECT_EQ(image->size(), c.expected);
        EXPECT_EQ(image->scale(), 1.0);
        // These are ASSERT because the sample below is taken at the centre of the expected size;
        // in a smaller bitmap that could lie outside the pixels.
        ASSERT_EQ(image->bitmap()->width(), int(c.expected.width));
        ASSERT_EQ(image->bitmap()->height(), int(c.expected.height));
        // A flat colour stays that colour through the network and both stretches.
        const auto centre = rgbAt(*image->bitmap(), int(c.expected.width) / 2, int(c.expected.height) / 2);
        // The tolerance allows red from 188 to 212. The three channels are 80 apart, so swapped
        // channels would still be caught.
        EXPECT_NEAR(centre[0], 200, 12);
        EXPECT_NEAR(centre[1], 120, 12);
        EXPECT_NEAR(centre[2], 40, 12);
    }
}

} // namespace velmira
