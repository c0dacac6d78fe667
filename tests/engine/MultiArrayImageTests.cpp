// Multi-arrays to images: the planar-float path and the general path's cases and refusals.
#include "engine/MultiArrayImage.h"
#include "engine/MultiArrayShapes.h"

#include "platform/foundation/Console.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace velmira {

using ml::MultiArrayDataType;

namespace {

// Fills a row-major array from a flat list of values.
std::shared_ptr<ml::MultiArray> arrayOf(const std::vector<int>& shape, MultiArrayDataType type,
                                        const std::vector<double>& values) {
    // Values are written one after another from the data pointer, which relies on the array being
    // laid out without gaps. The list must not be longer than the shape holds; a shorter one
    // leaves the remaining elements unwritten.
    auto array = makeMultiArray(shape, type);
    for (size_t i = 0; i < values.size(); ++i) {
        // The switch handles three element types. For another type nothing is stored, so arrays of
        // such types are only useful where their contents do not matter.
        switch (type) {
        case MultiArrayDataType::float32: static_cast<float*>(array->dataPointer())[i] = float(values[i]); break;
        case MultiArrayDataType::float64: static_cast<double*>(array->dataPointer())[i] = values[i]; break;
        case MultiArrayDataType::int32: static_cast<int32_t*>(array->dataPointer())[i] = int32_t(values[i]); break;
        default: break;
        }
    }
    return array;
}

std::vector<uint8_t> bytesOf(const gfx::Bitmap& bitmap) {
    std::vector<uint8_t> out;
    // Only the bytes that belong to pixels are counted, so padding at the end of a row stays out
    // of the comparison.
    size_t rowLength = size_t(bitmap.width()) * size_t(bitmap.layout().bytesPerPixel());
    for (int y = 0; y < bitmap.height(); ++y)
        out.insert(out.end(), bitmap.row(y), bitmap.row(y) + rowLength);
    return out;
}

} // namespace

TEST(PlanarFloat, PlaneZeroIsRedAndValuesAreClamped) {
    // Planes of 2 x 2: red all 255 but one 300, green 0 but one -5, blue 0.
    auto array = arrayOf({3, 2, 2}, MultiArrayDataType::float32, {255, 255, 300, 255, 0, -5, 0, 0, 0, 0, 0, 0});
    // The range 0 to 255 maps onto bytes unchanged, and what lies outside is clamped: 300 becomes
    // 255 and -5 becomes 0.
    auto bitmap = cgImageFromPlanarFloat(*array, 0, 255);
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(bitmap->layout(), gfx::PixelLayout::rgba());
    // Four pixels of four bytes, starting at zero. Setting the first and fourth byte of each gives
    // opaque red, which could not come out if plane 0 were taken for blue.
    std::vector<uint8_t> red(16);
    for (size_t i = 0; i < 16; i += 4)
        red[i] = 255, red[i + 3] = 255;
    EXPECT_EQ(bytesOf(*bitmap), red);

    auto scaled = arrayOf({3, 1, 1}, MultiArrayDataType::float32, {0.5, 0, 1});
    // Here 0.5 x 255 = 127.5 becomes 128, so this path rounds to nearest. The general path turns
    // the same value into 127.
    EXPECT_EQ(bytesOf(*cgImageFromPlanarFloat(*scaled, 0, 1)), (std::vector<uint8_t>{128, 0, 255, 255}));

    auto image = imageFromPlanarFloat(*array, 0, 255);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), (gfx::Size{2, 2}));
}

TEST(PlanarFloat, NeedsThreeFloatPlanes) {
    // The capture starts before the first call, so the check at the end covers all of them.
    foundation::Console::Capture console;
    // Two planes are too few. The next three calls fail for another reason each: only two
    // dimensions, elements of the wrong type, and a range whose ends are equal.
    EXPECT_FALSE(cgImageFromPlanarFloat(*makeMultiArray({2, 2, 2}, MultiArrayDataType::float32), 0, 1));
    EXPECT_FALSE(cgImageFromPlanarFloat(*makeMultiArray({3, 4}, MultiArrayDataType::float32), 0, 1));
    EXPECT_FALSE(cgImageFromPlanarFloat(*makeMultiArray({3, 2, 2}, MultiArrayDataType::float64), 0, 1));
    EXPECT_FALSE(cgImageFromPlanarFloat(*makeMultiArray({3, 2, 2}, MultiArrayDataType::float32), 1, 1));
    // More than three planes are accepted, so the requirement is a minimum.
    EXPECT_TRUE(cgImageFromPlanarFloat(*makeMultiArray({4, 2, 2}, MultiArrayDataType::float32), 0, 1));
    EXPECT_TRUE(console.lines().empty()) << "the planar path prints nothing";
}

TEST(GeneralPath, GreyColourAndAlphaCases) {
    // 2-D: grey, the channel argument ignored.
    auto grey = arrayOf({2, 3}, MultiArrayDataType::float64, {0, 51, 102, 153, 204, 255});
    // Channel 7 does not exist in any sense here, yet the call succeeds because a 2-D array has no
    // channels to choose from.
    auto greyBitmap = cgImage(*grey, 0, 255, 7);
    ASSERT_TRUE(greyBitmap);
    EXPECT_EQ(greyBitmap->colorSpace(), gfx::ColorSpace::deviceGray);
    EXPECT_EQ(bytesOf(*greyBitmap), (std::vector<uint8_t>{0, 51, 102, 153, 204, 255}));

    // Three channels: RGBA with alpha 255; four: alpha from channel 3.
    auto three = arrayOf({3, 1, 2}, MultiArrayDataType::float32, {10, 20, 30, 40, 50, 60});
    // The planes are {10, 20}, {30, 40} and {50, 60}. The first pixel takes the first value of
    // each, giving 10, 30, 50, and the second takes 20, 40, 60.
    EXPECT_EQ(bytesOf(*cgImage(*three, 0, 255)), (std::vector<uint8_t>{10, 30, 50, 255, 20, 40, 60, 255}));
    auto four = arrayOf({4, 1, 1}, MultiArrayDataType::float32, {10, 20, 30, 40});
    EXPECT_EQ(bytesOf(*cgImage(*four, 0, 255)), (std::vector<uint8_t>{10, 20, 30, 40}));

    // One channel picked out; -1 means all of them.
    EXPECT_EQ(bytesOf(*cgImage(*three, 0, 255, 2)), (std::vector<uint8_t>{50, 60}));
    EXPECT_EQ(bytesOf(*cgImage(*three, 0, 255, -1)), bytesOf(*cgImage(*three, 0, 255)));

    // Height, width, channel order through axes.
    auto hwc = arrayOf({1, 2, 3}, MultiArrayDataType::float32, {1, 2, 3, 4, 5, 6});
    // The axes name the dimensions that hold channel, row and column. For shape {1, 2, 3} that
    // means 3 channels, 1 row and 2 columns, so the values keep their order and only the alpha
    // bytes are added.
    EXPECT_EQ(bytesOf(*cgImage(*hwc, 0, 255, std::nullopt, MultiArrayAxes{2, 0, 1})),
              (std::vector<uint8_t>{1, 2, 3, 255, 4, 5, 6, 255}));
    EXPECT_TRUE(image(*three, 0, 255));
}

TEST(GeneralPath, ElementTypesRoundTowardZero) {
    // In whole numbers the order of steps matters: dividing 128 by 255 before multiplying would
    // give 0 and not 128.
    auto integers = arrayOf({1, 1}, MultiArrayDataType::int32, {128});
    EXPECT_EQ(bytesOf(*cgImage(*integers, 0, 255)), (std::vector<uint8_t>{128}));
    auto floats = arrayOf({1, 1}, MultiArrayDataType::float32, {0.5});
    // 127.5 is cut down to 127.
    EXPECT_EQ(bytesOf(*cgImage(*floats, 0, 1)), (std::vector<uint8_t>{127}));
    auto clamped = arrayOf({1, 2}, MultiArrayDataType::int32, {-40, 1000});
    // Clamping comes out the same for integers: -40 gives 0 and 1000 gives 255.
    EXPECT_EQ(bytesOf(*cgImage(*clamped, 0, 255)), (std::vector<uint8_t>{0, 255}));
}

TEST(GeneralPath, RefusalsPrintTheirMessage) {
    // An empty channel or axes stands for an argument the caller left out.
    struct Case {
        std::shared_ptr<ml::MultiArray> array;
        std::optional<int> channel;
        std::optional<MultiArrayAxes> axes;
        std::string message;
    };
    // Each array breaks one rule. Axis 3 is out of range because three dimensions are numbered 0
    // to 2, and the channel is tried on both sides of its allowed values, at 3 and at -2.
    std::vector<Case> cases = {
        {makeMultiArray({10}, MultiArrayDataType::float32),
         {},
         {},
         "Cannot convert MLMultiArray of shape [10] to image"},
        {makeMultiArray({2, 4, 4}, MultiArrayDataType::float32),
         {},
         {},
         "Expected channel dimension to have 1, 3, or 4 channels, got 2"},
        {makeMultiArray({3, 4, 5}, MultiArrayDataType::float32),
         {},
         MultiArrayAxes{0, 1, 3},
         "Invalid axes (0, 1, 3) for shape [3, 4, 5]"},
        {makeMultiArray({3, 4, 5}, MultiArrayDataType::float32), 3, {}, "Channel must be -1, or between 0 and 2"},
        {makeMultiArray({3, 4, 5}, MultiArrayDataType::float32), -2, {}, "Channel must be -1, or between 0 and 2"},
        {makeMultiArray({3, 4, 5}, MultiArrayDataType::float16), {}, {}, "Unsupported data type 65552"},
    };
    for (const Case& c : cases) {
        // A new capture for each case keeps the text to that case's message, which is then
        // compared whole.
        foundation::Console::Capture console;
        EXPECT_FALSE(cgImage(*c.array, 0, 255, c.channel, c.axes));
        EXPECT_EQ(console.text(), c.message);
    }
}

TEST(GeneralPath, UndefinedScalingsGiveNothing) {
    // Unlike the refusals above, these cases return null without printing, which the last check
    // confirms.
    foundation::Console::Capture console;
    EXPECT_FALSE(cgImage(*arrayOf({1, 1}, MultiArrayDataType::float32, {3}), 5, 5)) << "min equal to max";
    // The integer path needs its own check, since dividing by a range of zero is undefined for
    // integers.
    EXPECT_FALSE(cgImage(*arrayOf({1, 1}, MultiArrayDataType::int32, {3}), 5, 5));
    // A value that is not a number cannot be converted to a byte in a defined way.
    EXPECT_FALSE(cgImage(*arrayOf({1, 1}, MultiArrayDataType::float64, {std::nan("")}), 0, 1)) << "not a number";
    // 2000000000 x 255 is far beyond 2147483647, the largest 32-bit signed value, so nothing is
    // returned rather than a wrapped number.
    EXPECT_FALSE(cgImage(*arrayOf({1, 1}, MultiArrayDataType::int32, {2000000000}), 0, 255)) << "32-bit overflow";
    // The element itself is harmless here. The upper bound of 1e12 is what does not fit the 32-bit
    // arithmetic.
    EXPECT_FALSE(cgImage(*arrayOf({1, 1}, MultiArrayDataType::int32, {1}), 0, 1e12)) << "max outside 32 bits";
    EXPECT_TRUE(console.lines().empty());
}

} // namespace velmira
