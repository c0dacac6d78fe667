// Predictions on the tiny networks of tools/make-test-models, whose outputs can be worked out by
// hand: how pixel buffers become tensors (format, colour order, range), how outputs come back
// (32ARGB clamped to 0..255, float32 multi-arrays with shape and strides), and what is refused.
#include "Fixtures.h"

#include "platform/ml/DictionaryFeatureProvider.h"
#include "platform/ml/Error.h"
#include "platform/ml/Model.h"
#include "platform/ml/MultiArray.h"
#include "platform/video/PixelBuffer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <functional>

using namespace ml;
using mltest::fixture;
using mltest::ScratchFolder;
using mltest::thrownError;
using testing::HasSubstr;
using video::PixelBuffer;

namespace {

using Rgb = std::array<uint8_t, 3>;

// A buffer of FORMAT whose pixel (x, y) has the colour COLOUR(x, y); grey buffers take its red.
std::shared_ptr<PixelBuffer> makeBuffer(int width, int height, video::OSType format,
                                        const std::function<Rgb(int x, int y)>& colour) {
    std::shared_ptr<PixelBuffer> buffer;
    // EXPECT rather than ASSERT, because GoogleTest's fatal assertions can only stand in functions
    // returning void.
    EXPECT_EQ(PixelBuffer::create(width, height, format, {}, buffer), video::kCVReturnSuccess);
    EXPECT_EQ(buffer->lockBaseAddress(video::LockFlags::none), video::kCVReturnSuccess);
    for (int y = 0; y < height; ++y) {
        // Rows are stepped by bytesPerRow, which may be larger than the width times the pixel size
        // when rows are padded.
        auto* row = static_cast<uint8_t*>(buffer->baseAddress()) + y * buffer->bytesPerRow();
        for (int x = 0; x < width; ++x) {
            const Rgb c = colour(x, y);
            if (format == video::kCVPixelFormatType_OneComponent8) {
                row[x] = c[0];
            } else if (format == video::kCVPixelFormatType_32BGRA) {
                uint8_t* p = row + 4 * x;
                // Blue comes first and alpha last. The alpha of 7 would show up in the results if
                // it were carried through, since they expect 255.
                p[0] = c[2], p[1] = c[1], p[2] = c[0], p[3] = 7;
            } else {
                uint8_t* p = row + 4 * x;
                p[0] = 7, p[1] = c[0], p[2] = c[1], p[3] = c[2]; // an alpha byte that must be ignored
            }
        }
    }
    // Unlocking takes the same flags as the lock, as Core Video's pixel buffers require.
    buffer->unlockBaseAddress(video::LockFlags::none);
    return buffer;
}

// The 32ARGB pixels of BUFFER, alpha first, row by row.
std::vector<std::array<uint8_t, 4>> argbPixels(PixelBuffer& buffer) {
    // The reads below take four bytes per pixel with alpha first, which holds only for this
    // format.
    EXPECT_EQ(buffer.pixelFormatType(), video::kCVPixelFormatType_32ARGB);
    std::vector<std::array<uint8_t, 4>> pixels;
    EXPECT_EQ(buffer.lockBaseAddress(video::LockFlags::readOnly), video::kCVReturnSuccess);
    for (int y = 0; y < buffer.height(); ++y) {
        const auto* row = static_cast<const uint8_t*>(buffer.baseAddress()) + y * buffer.bytesPerRow();
        for (int x = 0; x < buffer.width(); ++x)
            pixels.push_back({row[4 * x], row[4 * x + 1], row[4 * x + 2], row[4 * x + 3]});
    }
    buffer.unlockBaseAddress(video::LockFlags::readOnly);
    return pixels;
}

// Red depends on x alone, green on y alone and blue on both, so swapped channels, rows or columns
// change the result. Pixel (1, 1) is {50, 210, 61}. The casts wrap for wide images, which matters
// only to buffers that are meant to be refused.
Rgb gradient(int x, int y) { return {uint8_t(10 + 40 * x), uint8_t(200 + 10 * y), uint8_t(60 * y + x)}; }

// Tests dereference the returned pointer within the call to prediction(); the temporary lives
// until that full expression ends, so the provider outlasts the call.
std::shared_ptr<FeatureProvider> provide(std::map<std::string, FeatureValue> values) {
    return std::make_shared<DictionaryFeatureProvider>(std::move(values));
}

FeatureValue image(std::shared_ptr<PixelBuffer> buffer) { return FeatureValue::withPixelBuffer(std::move(buffer)); }

} // namespace

TEST(Prediction, AnImageComesBackAsOpaque32ARGBWhateverTheInputFormat) {
    // The identity network, described as taking each buffer format in turn.
    const std::vector<std::pair<video::OSType, std::string>> formats = {
        {video::kCVPixelFormatType_32ARGB, "32ARGB"},
        {video::kCVPixelFormatType_32BGRA, "32BGRA"},
        {video::kCVPixelFormatType_OneComponent8, "OneComponent8"},
    };
    for (const auto& [format, name] : formats) {
        ScratchFolder scratch;
        // The description names the same pixel format as the buffer made below. They must change
        // together, since a buffer of another format is refused.
        const auto folder = scratch.copyOf(
            "identity",
            R"({"inputs": [{"name": "image", "type": "image", "pixelFormat": ")" + name
                + R"(", "maxWidth": 64, "maxHeight": 64}], "outputs": [{"name": "same", "type": "image"}]})");
        const auto model = Model::load(folder);
        const auto output = model->prediction(*provide({{"image", image(makeBuffer(3, 2, format, gradient))}}));

        EXPECT_EQ(output->featureNames(), std::set<std::string>{"same"});
        const auto buffer = output->featureValue("same")->imageBufferValue();
        // Stops the test here on a null buffer, which the following lines would dereference.
        ASSERT_TRUE(buffer) << name;
        EXPECT_EQ(buffer->width(), 3);
        EXPECT_EQ(buffer->height(), 2);
        const auto pixels = argbPixels(*buffer);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x) {
                const Rgb c = gradient(x, y);
                // A grey buffer kept only the red value, so it comes back in all three channels:
                // pixel (1, 0) gives {255, 50, 50, 50}, against {255, 50, 200, 1} for the colour
                // formats. Alpha is 255 in both cases, not the 7 that was stored.
                const auto expected = format == video::kCVPixelFormatType_OneComponent8
                                        ? std::array<uint8_t, 4>{255, c[0], c[0], c[0]}
                                        : std::array<uint8_t, 4>{255, c[0], c[1], c[2]};
                EXPECT_EQ(pixels[y * 3 + x], expected) << name << " at " << x << ", " << y;
            }
    }
}

TEST(Prediction, ChannelOrderAndRangeAreHonouredAndOutputsClampToBytes) {
    // swap: red' = blue - 51, green' = green + 51, blue' = red, in a 0..1 range.
    const auto model = Model::load(fixture("swap"));
    // The offset of 51 is 0.2 in a 0..1 range, since 0.2 x 255 = 51, so the expected bytes are
    // whole numbers.
    const Rgb colours[4] = {{10, 200, 30}, {250, 230, 120}, {0, 0, 255}, {128, 17, 51}};
    // The colour depends on the column only, which is why the expected table has four entries,
    // indexed by x, for sixteen pixels.
    const auto input = makeBuffer(4, 4, video::kCVPixelFormatType_32ARGB, [&](int x, int) { return colours[x]; });
    const auto output = model->prediction(*provide({{"image", image(input)}}));
    const auto pixels = argbPixels(*output->featureValue("swapped")->imageBufferValue());
    // Entries are alpha, red, green, blue. The third colour {0, 0, 255} gives red 255 - 51 = 204,
    // green 0 + 51 = 51 and blue 0; the fourth reaches red 51 - 51 = 0 exactly, without clamping.
    const std::array<uint8_t, 4> expected[4] = {
        {255, 0, 251, 10},   // 30 - 51 clamps to 0
        {255, 69, 255, 250}, // 230 + 51 clamps to 255
        {255, 204, 51, 0},
        {255, 0, 68, 128},
    };
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(pixels[y * 4 + x], expected[x]) << x << ", " << y;
}

TEST(Prediction, AMultiArrayOutputIsFloat32WithShapeAndStrides) {
    // planes reads blue, green, red: plane 0 = blue + 2 x red, plane 1 = green - 100.
    const auto model = Model::load(fixture("planes"));
    const auto output = model->prediction(
        *provide({{"image", image(makeBuffer(3, 2, video::kCVPixelFormatType_32ARGB, gradient))}}));
    const auto array = output->featureValue("planes")->multiArrayValue();
    ASSERT_TRUE(array);
    // A feature value holding a multi-array yields no image buffer, so callers can tell the kinds
    // apart by testing the pointers.
    EXPECT_FALSE(output->featureValue("planes")->imageBufferValue());
    EXPECT_EQ(array->dataType(), MultiArrayDataType::float32);
    // The order is image, plane, row, column, so the 3 x 2 buffer appears as 2 rows of 3 columns.
    // The strides follow as 2 x 2 x 3 = 12, 2 x 3 = 6, 3 and 1.
    EXPECT_EQ(array->shape(), (std::vector<int64_t>{1, 2, 2, 3}));
    EXPECT_EQ(array->strides(), (std::vector<int64_t>{12, 6, 3, 1}));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            const Rgb c = gradient(x, y);
            // At (1, 1) the colour is {50, 210, 61}, so plane 0 holds 61 + 2 x 50 = 161 and plane
            // 1 holds 210 - 100 = 110.
            EXPECT_FLOAT_EQ(array->value({0, 0, y, x}), c[2] + 2.0 * c[0]);
            EXPECT_FLOAT_EQ(array->value({0, 1, y, x}), c[1] - 100.0);
        }
}

TEST(Prediction, SeveralInputsAreFedByNameAndGreyIsTheLuminance) {
    // pair: [grey, red of colour, green of colour].
    const auto model = Model::load(fixture("pair"));
    const auto grey = makeBuffer(2, 1, video::kCVPixelFormatType_32ARGB, [](int x, int) {
        // Pure red tells luminance from a plain average: 0.299 x 255 = 76.245, where the average
        // would be 85. The grey pixel must stay at 100 because the luminance weights add up to 1.
        return x == 0 ? Rgb{255, 0, 0} : Rgb{100, 100, 100};
    });
    const auto colour = makeBuffer(2, 1, video::kCVPixelFormatType_32ARGB, gradient);
    // The map holds "colour" before "grey", while the output has grey in its first plane. The two
    // images differ, so feeding them to the wrong inputs would change the planes.
    const auto output = model->prediction(*provide({{"colour", image(colour)}, {"grey", image(grey)}}));
    const auto array = output->featureValue("stacked")->multiArrayValue();
    ASSERT_TRUE(array);
    EXPECT_EQ(array->shape(), (std::vector<int64_t>{1, 3, 1, 2}));
    // A tolerance is needed because the weighted sum is rounded in floating point; the planes that
    // are merely copied are held to the tighter float comparison.
    EXPECT_NEAR(array->value({0, 0, 0, 0}), 0.299 * 255, 1e-3);
    EXPECT_NEAR(array->value({0, 0, 0, 1}), 100, 1e-3);
    EXPECT_FLOAT_EQ(array->value({0, 1, 0, 1}), gradient(1, 0)[0]);
    EXPECT_FLOAT_EQ(array->value({0, 2, 0, 1}), gradient(1, 0)[1]);
}

TEST(Prediction, AnOutputMayBeLargerThanItsInput) {
    // double: a pixel shuffle repeats each pixel over a 2 x 2 block.
    const auto model = Model::load(fixture("double"));
    const auto output = model->prediction(
        *provide({{"image", image(makeBuffer(2, 2, video::kCVPixelFormatType_32ARGB, gradient))}}));
    const auto buffer = output->featureValue("doubled")->imageBufferValue();
    // The size is asserted before the loop, which indexes sixteen pixels and would run past the
    // end of a smaller result.
    ASSERT_EQ(buffer->width(), 4);
    ASSERT_EQ(buffer->height(), 4);
    const auto pixels = argbPixels(*buffer);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            // Integer division maps each output pixel to the source of its block: output (3, 2)
            // comes from input (1, 1).
            const Rgb c = gradient(x / 2, y / 2);
            EXPECT_EQ(pixels[y * 4 + x], (std::array<uint8_t, 4>{255, c[0], c[1], c[2]})) << x << ", " << y;
        }
}

TEST(Prediction, APredictionLeavesNothingBehindForTheNext) {
    // The same model twice: the second result is its own, and the first result is not touched.
    const auto model = Model::load(fixture("identity"));
    const auto first = model->prediction(
        *provide({{"image", image(makeBuffer(2, 2, video::kCVPixelFormatType_32ARGB, [](int, int) {
                       return Rgb{1, 2, 3};
                   }))}}));
    // This input has another shape, 3 x 1 after 2 x 2, so a size or buffer kept from the first run
    // would show in the result.
    const auto second = model->prediction(
        *provide({{"image", image(makeBuffer(3, 1, video::kCVPixelFormatType_32ARGB, [](int, int) {
                       return Rgb{9, 8, 7};
                   }))}}));
    // The first result is read only after the second prediction has run, so an output buffer
    // shared between the runs would show the second colour here.
    EXPECT_EQ(argbPixels(*first->featureValue("same")->imageBufferValue()),
              (std::vector<std::array<uint8_t, 4>>(4, {255, 1, 2, 3})));
    EXPECT_EQ(argbPixels(*second->featureValue("same")->imageBufferValue()),
              (std::vector<std::array<uint8_t, 4>>(3, {255, 9, 8, 7})));
    // Asking for a name the output lacks gives an empty result instead of an exception.
    EXPECT_FALSE(first->featureValue("absent"));
}

TEST(Prediction, InputsThatDoNotFitTheDescriptionAreRefusedWithAReason) {
    // Makes buffers that are right in everything but their size, so a row using them for swap or
    // identity tests the size or name alone.
    const auto argb = [](int w, int h) { return makeBuffer(w, h, video::kCVPixelFormatType_32ARGB, gradient); };
    struct Case {
        std::string model;
        std::map<std::string, FeatureValue> values;
        Error::Code code;
        // A part of the description is enough, since the check looks for a substring.
        std::string expected;
    };
    // The swap rows give a misspelt name, a wrong size and a wrong pixel format; the identity rows
    // go one pixel over the 64 limit and pass the wrong kind of value. In the pair row the two
    // images differ in width, 2 against 3, which surfaces as predictionFailed while running and
    // not as a mismatch with the description. Only the start of that message is compared.
    const std::vector<Case> cases = {
        {"swap",
         {{"imag", image(argb(4, 4))}},
         Error::Code::featureMissing,
         "Prediction of swap failed: the input has no feature \"image\""},
        {"swap",
         {{"image", image(argb(5, 4))}},
         Error::Code::featureTypeMismatch,
         "feature \"image\" takes 4 x 4 images, not 5 x 4"},
        {"swap",
         {{"image", image(makeBuffer(4, 4, video::kCVPixelFormatType_32BGRA, gradient))}},
         Error::Code::featureTypeMismatch,
         "feature \"image\" takes 32ARGB pixel buffers, not 32BGRA"},
        {"identity",
         {{"image", image(argb(65, 1))}},
         Error::Code::featureTypeMismatch,
         "takes images of at most 64 x 64, not 65 x 1"},
        {"identity",
         {{"image", FeatureValue::withMultiArray(MultiArray::make({1, 3, 2, 2}, MultiArrayDataType::float32))}},
         Error::Code::featureTypeMismatch,
         "feature \"image\" takes an image, not a multi-array"},
        {"pair",
         {{"grey", image(argb(2, 2))}, {"colour", image(argb(3, 2))}},
         Error::Code::predictionFailed,
         "Prediction of pair failed: "},
    };
    for (const auto& c : cases) {
        const auto model = Model::load(fixture(c.model));
        // The cast discards the result on purpose, since only the error is of interest.
        const auto error = thrownError([&] { static_cast<void>(model->prediction(*provide(c.values))); });
        // The description is printed on failure, so a wrong code also shows which refusal took
        // place.
        EXPECT_EQ(error.code(), c.code) << error.description();
        EXPECT_THAT(error.description(), HasSubstr(c.expected));
    }
}
