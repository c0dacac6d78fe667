// The scaling and float-plane conversion stand-ins.
#include "platform/graphics/Resampler.h"
#include "platform/video/BufferOperations.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace video;

// Checks two pixel operations on small buffers in memory, both for their output and for the status
// code of each kind of bad argument. Scaling is compared with a separate reference resampler, the
// plane conversion with bytes worked out by hand.
TEST(ScaleARGB8888, MatchesTheReferenceAndRefusesBadRegions) {
    std::vector<uint8_t> source(20 * 4 * 10), out(8 * 4 * 6), expected(out.size());
    for (size_t i = 0; i < source.size(); ++i)
        source[i] = uint8_t(i * 37);
    // An ImageBuffer takes height before width, while the reference call below takes width first,
    // so 10, 20 here and 20, 10 there are the same image.
    ImageBuffer from{source.data(), 10, 20, 80}, to{out.data(), 6, 8, 32};
    ASSERT_EQ(scaleARGB8888(from, to, nullptr, kvImageNoFlags), kvImageNoError);
    gfx::resampleReference({source.data(), 20, 10, 80}, {expected.data(), 8, 6, 32}, 4);
    for (size_t i = 0; i < out.size(); ++i)
        ASSERT_NEAR(out[i], expected[i], 1) << i;

    EXPECT_EQ(scaleARGB8888(from, {nullptr, 6, 8, 32}, nullptr, 0), kvImageNullPointerArgument);
    // A row of 20 pixels needs 80 bytes, so 79 is refused. An empty source is an error too, but an
    // empty destination succeeds with nothing to write.
    EXPECT_EQ(scaleARGB8888({source.data(), 10, 20, 79}, to, nullptr, 0), kvImageInvalidParameter);
    EXPECT_EQ(scaleARGB8888({source.data(), 0, 20, 80}, to, nullptr, 0), kvImageInvalidParameter);
    EXPECT_EQ(scaleARGB8888(from, {source.data() + 8, 2, 2, 80}, nullptr, 0), kvImageInvalidParameter) << "overlap";
    EXPECT_EQ(scaleARGB8888(from, to, nullptr, 1), kvImageUnknownFlagsBit);
    EXPECT_EQ(scaleARGB8888(from, {out.data(), 0, 0, 32}, nullptr, 0), kvImageNoError);
}

TEST(ConvertPlanarFToBGRX8888, MapsClampsAndInterleaves) {
    std::vector<float> blue = {0, 0.5f, 1, 2}, green = {-1, 0.25f, 0, 0}, red = {NAN, 1, 0, 0};
    std::vector<uint8_t> out(16, 7);
    float maximum[4] = {1, 1, 1, 1}, minimum[4] = {0, 0, 0, 0};
    ImageBuffer b{blue.data(), 2, 2, 8}, g{green.data(), 2, 2, 8}, r{red.data(), 2, 2, 8}, d{out.data(), 2, 2, 8};
    ASSERT_EQ(convertPlanarFToBGRX8888(b, g, r, 200, d, maximum, minimum, 0), kvImageNoError);
    // The second pixel is 0.5, 0.25 and 1 times 255, rounded to 128, 64 and 255. NaN and -1 become
    // 0, and 2 becomes 255.
    EXPECT_EQ(out, (std::vector<uint8_t>{0, 0, 0, 200, 128, 64, 255, 200, 255, 0, 0, 200, 255, 0, 0, 200}));
    // With maximum equal to minimum the range is zero and no scale can be formed.
    float same[4] = {0, 0, 0, 0};
    EXPECT_EQ(convertPlanarFToBGRX8888(b, g, r, 255, d, same, minimum, 0), kvImageInvalidParameter);
    EXPECT_EQ(convertPlanarFToBGRX8888(b, g, r, 255, {out.data(), 1, 2, 8}, maximum, minimum, 0),
              kvImageBufferSizeMismatch);
}
