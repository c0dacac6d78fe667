#pragma once
// A 3 x 3 convolution of stride 1 and padding 1 by Winograd's minimal filtering F(2x2, 3x3): each
// 2 x 2 block of outputs costs 16 multiplications per pair of channels instead of 36, plus a few
// additions before and after. The kernel library has this algorithm only for AVX-512; on AVX2
// processors it makes the wide convolutions of the super-resolution networks about twice as fast.
//
// Source and destination are in the blocked layout of eight channels (nChw8c), so the eight
// channels of a position are one vector register. Runs on the OpenMP pool with as many threads as
// the calling thread has set.
#include "platform/ml/PostOperation.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace ml {

class WinogradConvolution {
public:
    struct Size {
        int64_t batch, inputs, outputs, height, width; // channels in and out
    };

    // Whether this processor has the instructions (AVX2 with fused multiply-add) and SIZE's
    // channels come in whole blocks of eight.
    static bool suits(const Size& size);

    // WEIGHTS as outputs x inputs x 3 x 3; BIAS (outputs values) may be null.
    WinogradConvolution(const Size& size, const float* weights, const float* bias, std::vector<PostOperation> after);

    // DESTINATION holds the addend when AFTER has a sum.
    void run(const float* source, float* destination) const;

private:
    struct Free {
        void operator()(float* data) const { std::free(data); }
    };

    Size size_;
    std::unique_ptr<float[], Free> weights_; // transformed: 16 matrices of inputs x outputs
    std::vector<float> bias_;                // outputs values, zeros without a bias
    std::vector<PostOperation> after_;
};

} // namespace ml
