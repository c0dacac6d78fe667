// The fast scaling path against the plain reference, on a table of shapes.
#include "platform/graphics/Resampler.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <vector>

namespace {

// One scaling case. Sizes are in pixels; channels is the number of interleaved bytes per pixel.
struct Shape {
    int sourceWidth, sourceHeight, destinationWidth, destinationHeight, channels;
};

} // namespace

TEST(Resampler, FastPathAgreesWithTheReferenceWithinOneStep) {
    // The mixed shapes shrink along one axis and enlarge along the other: 40 x 10 to 20 x 30
    // halves the width and triples the height.
    const Shape shapes[] = {
        {8, 8, 4, 4, 4},     {512, 512, 256, 256, 4}, {300, 200, 97, 61, 4},   // shrinking: area average
        {4, 4, 8, 8, 4},     {5, 3, 17, 11, 4},       {256, 256, 512, 512, 1}, // enlarging: bilinear
        {40, 10, 20, 30, 4}, {10, 40, 30, 20, 1},                              // mixed
        {7, 5, 7, 5, 4},     {1, 1, 6, 4, 4},         {9, 9, 1, 1, 1},         // same size, single pixels
    };
    std::mt19937 random(7);
    for (const Shape& s : shapes) {
        SCOPED_TRACE(testing::Message() << s.sourceWidth << "x" << s.sourceHeight << " -> " << s.destinationWidth << "x"
                                        << s.destinationHeight << " c" << s.channels);
        // Padded rows on both sides, as pixel buffers have.
        size_t sourceRow = size_t(s.sourceWidth * s.channels + 13),
               destinationRow = size_t(s.destinationWidth * s.channels + 7);
        // The two paddings differ, 13 and 7 bytes, so code that mixed up the strides or took them
        // for width times channels would read or write the wrong bytes.
        std::vector<uint8_t> source(sourceRow * size_t(s.sourceHeight));
        for (auto& v : source)
            v = uint8_t(random());
        // The reference buffer is copied after the fill, so both start out as 0xAB throughout. The
        // padding therefore compares equal below unless one of the two functions writes into it.
        std::vector<uint8_t> fast(destinationRow * size_t(s.destinationHeight), 0xAB), reference = fast;
        gfx::resample({source.data(), s.sourceWidth, s.sourceHeight, sourceRow},
                      {fast.data(), s.destinationWidth, s.destinationHeight, destinationRow}, s.channels);
        gfx::resampleReference({source.data(), s.sourceWidth, s.sourceHeight, sourceRow},
                               {reference.data(), s.destinationWidth, s.destinationHeight, destinationRow}, s.channels);
        int worst = 0;
        for (size_t i = 0; i < fast.size(); ++i)
            worst = std::max(worst, std::abs(int(fast[i]) - int(reference[i])));
        // One step of difference is allowed for rounding; a larger one means the two disagree on
        // the weights.
        EXPECT_LE(worst, 1);
        // Row padding is left alone.
        for (int y = 0; y < s.destinationHeight; ++y)
            for (size_t i = size_t(s.destinationWidth * s.channels); i < destinationRow; ++i)
                ASSERT_EQ(fast[size_t(y) * destinationRow + i], 0xAB);
    }
}

TEST(Resampler, ShrinkingAveragesWholeAreas) {
    // 2 x 2 blocks of 0 and 255 in a checkerboard average to 127.5, rounded either way.
    std::vector<uint8_t> source = {0, 255, 0, 255, 255, 0, 255, 0};
    // Each output pixel covers two columns and both rows, for example (0 + 255 + 255 + 0) / 4 =
    // 127.5. Both 127 and 128 lie within 1 of the expected 128.
    std::vector<uint8_t> out(2);
    gfx::resampleReference({source.data(), 4, 2, 4}, {out.data(), 2, 1, 2}, 1);
    EXPECT_NEAR(out[0], 128, 1);
    gfx::resample({source.data(), 4, 2, 4}, {out.data(), 2, 1, 2}, 1);
    EXPECT_NEAR(out[1], 128, 1);
}
