// The Winograd convolution on each instruction set against a plain direct convolution, on a
// table of shapes: channel counts that fill the wide products exactly and that leave vectors or
// blocks of eight over (with AVX-512, blocks of sixteen where the channels allow, else eight),
// sizes that end in half a tile, rows of more tiles than one task takes, two images, and the steps
// fused after it. A fault in a transform, a product's edge or a step shows as a difference here.
#include "platform/ml/WinogradConvolution.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using namespace ml;
using Instructions = WinogradConvolution::Instructions;

namespace {

std::vector<float> randomValues(size_t count, std::mt19937& random) {
    std::uniform_real_distribution<float> uniform(-1.0f, 1.0f);
    std::vector<float> values(count);
    for (auto& value : values)
        value = uniform(random);
    return values;
}

// Index of (image, channel, y, x) in the layout blocked by BLOCK channels.
size_t blocked(const WinogradConvolution::Size& size, int64_t block, int64_t channels, int64_t n, int64_t c, int64_t y,
               int64_t x) {
    return size_t((((n * (channels / block) + c / block) * size.height + y) * size.width + x) * block + c % block);
}

// The plain definition, in the same layout: 3 x 3, stride 1, padding 1, then the steps.
std::vector<float> directConvolution(const WinogradConvolution::Size& size, int64_t block,
                                     const std::vector<float>& source, const std::vector<float>& weights,
                                     const std::vector<float>& bias, const std::vector<PostOperation>& after,
                                     const std::vector<float>& addend) {
    std::vector<float> result(addend.size());
    for (int64_t n = 0; n < size.batch; ++n)
        for (int64_t o = 0; o < size.outputs; ++o)
            for (int64_t y = 0; y < size.height; ++y)
                for (int64_t x = 0; x < size.width; ++x) {
                    double sum = bias[size_t(o)];
                    for (int64_t i = 0; i < size.inputs; ++i)
                        for (int64_t ky = 0; ky < 3; ++ky)
                            for (int64_t kx = 0; kx < 3; ++kx) {
                                const int64_t sy = y + ky - 1, sx = x + kx - 1;
                                if (sy >= 0 && sy < size.height && sx >= 0 && sx < size.width)
                                    sum += double(weights[size_t(((o * size.inputs + i) * 3 + ky) * 3 + kx)])
                                         * source[blocked(size, block, size.inputs, n, i, sy, sx)];
                            }
                    const size_t at = blocked(size, block, size.outputs, n, o, y, x);
                    for (const auto& step : after) {
                        switch (step.kind) {
                        case PostOperation::Kind::relu: sum = std::max(sum, 0.0); break;
                        case PostOperation::Kind::linear: sum = step.alpha * sum + step.beta; break;
                        case PostOperation::Kind::reciprocal: sum = 1 / sum; break;
                        case PostOperation::Kind::sum: sum += addend[at]; break;
                        }
                    }
                    result[at] = float(sum);
                }
    return result;
}

struct Case {
    const char* name;
    WinogradConvolution::Size size;
    std::vector<PostOperation> after;
};

void expectAgreementOnTheTable(Instructions instructions) {
    const std::vector<Case> cases = {
        {"48 channels: three wide vectors, rows of eight", {1, 48, 48, 19, 23}, {}},
        {"32 channels with a residual sum and ReLU",
         {1, 32, 32, 16, 16},
         {{PostOperation::Kind::sum}, {PostOperation::Kind::relu}}},
        {"64 out: three wide vectors and one more", {1, 16, 64, 9, 9}, {{PostOperation::Kind::linear, 0.5f, 2.0f}}},
        {"24 out: one wide vector and a block of eight", {1, 8, 24, 7, 5}, {{PostOperation::Kind::relu}}},
        {"8 out: a block of eight alone", {1, 24, 8, 6, 4}, {}},
        {"a row of 41 tiles, two tasks", {1, 16, 16, 3, 81}, {}},
        {"two images, odd sizes", {2, 16, 32, 5, 7}, {{PostOperation::Kind::sum}}},
        {"one position", {1, 16, 16, 1, 1}, {}},
    };
    std::mt19937 random(11);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto& size = c.size;
        const auto source = randomValues(size_t(size.batch * size.inputs * size.height * size.width), random);
        const auto weights = randomValues(size_t(size.outputs * size.inputs * 9), random);
        const auto bias = randomValues(size_t(size.outputs), random);
        const auto addend = randomValues(size_t(size.batch * size.outputs * size.height * size.width), random);
        const WinogradConvolution convolution(size, weights.data(), bias.data(), c.after, instructions);
        const auto expected = directConvolution(size, convolution.blockSize(), source, weights, bias, c.after, addend);
        std::vector<float> destination = addend; // the sum reads it
        convolution.run(source.data(), destination.data());
        double largest = 0;
        for (size_t i = 0; i < expected.size(); ++i)
            largest = std::max(largest, double(std::abs(destination[i] - expected[i])));
        // The transforms reorder the sums of up to 9 x 64 products of values below one.
        EXPECT_LT(largest, 2e-4);
    }
}

} // namespace

TEST(WinogradConvolution, The256BitPathAgreesWithTheDirectConvolution) {
    if (!WinogradConvolution::supports(Instructions::avx2))
        GTEST_SKIP() << "this processor has no AVX2 with fused multiply-add";
    expectAgreementOnTheTable(Instructions::avx2);
}

TEST(WinogradConvolution, The512BitPathAgreesWithTheDirectConvolution) {
    if (!WinogradConvolution::supports(Instructions::avx512))
        GTEST_SKIP() << "this processor has no AVX-512: the 512-bit path is not tested here";
    expectAgreementOnTheTable(Instructions::avx512);
}
