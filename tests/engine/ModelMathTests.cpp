// Arg-max, sigmoid and softmax over model outputs.
#include "engine/ModelMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace velmira {

TEST(Argmax, FirstOfEqualMaximaAndStridedOffsets) {
    EXPECT_EQ(argmax(std::vector<float>{1, 3, 3, 2}), (std::pair<size_t, float>{1, 3}));
    // With only negative values, a search that began from a maximum of zero would find nothing.
    EXPECT_EQ(argmax(std::vector<double>{-5, -1, -2}), (std::pair<size_t, double>{1, -1}));
    // The count of 2 hides the 9, so the 3 at index 1 wins.
    EXPECT_EQ(argmax(std::vector<float>{1, 3, 9}, 2), (std::pair<size_t, float>{1, 3}));
    EXPECT_EQ(argmax(std::vector<float>{1, 3, 9}, 10), (std::pair<size_t, float>{2, 9})) << "count limited to the list";
    float strided[] = {0, 100, 5, 100, 7, 100};
    // Three elements are read, at offsets 0, 2 and 4, giving 0, 5 and 7. The 100s between them are
    // skipped, and the index returned is the offset 4, not the position 2.
    EXPECT_EQ(argmax(strided, 3, 2), (std::pair<size_t, float>{4, 7})) << "index is position x stride";
    double stridedD[] = {0, 100, 5, 100, 7, 100};
    EXPECT_EQ(argmax(stridedD, 3, 2), (std::pair<size_t, double>{4, 7}));
}

TEST(Sigmoid, ScalarAndInPlace) {
    EXPECT_EQ(sigmoid(0.0f), 0.5f);
    EXPECT_EQ(sigmoid(0.0), 0.5);
    std::vector<float> values = {0, 2, -2, 50};
    sigmoid(values.data(), int(values.size()));
    EXPECT_FLOAT_EQ(values[0], 0.5f);
    EXPECT_FLOAT_EQ(values[1], 1 / (std::exp(-2.0f) + 1));
    EXPECT_FLOAT_EQ(values[2], 1 / (std::exp(2.0f) + 1));
    // exp(-50) is far too small to change a float near 1, so the result is exactly 1 after
    // rounding.
    EXPECT_FLOAT_EQ(values[3], 1.0f);
    std::vector<double> doubles = {0, -1};
    sigmoid(doubles.data(), 2);
    EXPECT_DOUBLE_EQ(doubles[1], 1 / (std::exp(1.0) + 1));
}

TEST(Softmax, SumsToOneWithoutOverflow) {
    EXPECT_EQ(softmax({0, 0}), (std::vector<float>{0.5f, 0.5f}));
    // A plain exp(1000) is infinite, and infinity divided by infinity is not a number.
    EXPECT_EQ(softmax({1000, 1000}), (std::vector<float>{0.5f, 0.5f}));
    std::vector<float> input = {1, 2, 3};
    auto result = softmax(input);
    EXPECT_EQ(input, (std::vector<float>{1, 2, 3})) << "the argument is left unchanged";
    // Dividing every exponential by the largest, exp(3), leaves exp(-2), exp(-1) and 1. The last
    // share is therefore 1 / 1.503, about 0.665.
    float sum = std::exp(-2.0f) + std::exp(-1.0f) + 1;
    EXPECT_FLOAT_EQ(result[2], 1 / sum);
    EXPECT_TRUE(softmax({}).empty());
}

} // namespace velmira
