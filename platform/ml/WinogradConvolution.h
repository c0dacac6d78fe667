#pragma once
// A 3 x 3 convolution of stride 1 and padding 1 by Winograd's minimal filtering F(2x2, 3x3): each
// 2 x 2 block of outputs costs 16 multiplications per pair of channels instead of 36, plus a few
// additions before and after. It makes the wide convolutions of the super-resolution networks
// about twice as fast as the kernel library's direct ones.
//
// Source and destination are blocked by channels, so the channels of a block at one position are
// one vector register: eight (nChw8c, 256 bits) with AVX2, sixteen (nChw16c, 512 bits) on
// processors with AVX-512 when the channels in and out come in whole blocks of sixteen. The
// products, where most of the work is, take 512-bit vectors on those processors in either layout.
// Runs on the OpenMP pool with as many threads as the calling thread has set.
#include "platform/ml/PostOperation.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

namespace ml {

class WinogradConvolution {
public:
    struct Size {
        int64_t batch, inputs, outputs, height, width; // channels in and out
    };

    enum class Instructions { avx2, avx512 };

    // The widest instructions this processor has that the kernel library also uses (its own
    // limit, ONEDNN_MAX_CPU_ISA=AVX2, holds here too, so that one switch measures the 256-bit
    // path on a machine with AVX-512). None without AVX2 and fused multiply-add.
    [[nodiscard]] static std::optional<Instructions> widest();
    [[nodiscard]] static bool supports(Instructions instructions);

    // Whether widest() is some and SIZE's channels come in whole blocks of eight.
    [[nodiscard]] static bool suits(const Size& size);

    // The weights and bias in the form the convolution multiplies by, for INPUTS x OUTPUTS
    // channels: made once, when a network is loaded, and shared by every convolution over them.
    class Weights {
    public:
        // WEIGHTS as outputs x inputs x 3 x 3; BIAS (outputs values) may be null.
        Weights(int64_t inputs, int64_t outputs, const float* weights, const float* bias);

        int64_t inputs() const { return inputs_; }
        int64_t outputs() const { return outputs_; }
        const float* transformed() const { return transformed_.get(); } // 16 matrices of inputs x outputs
        const float* bias() const { return bias_.data(); }              // outputs values, zeros without a bias

    private:
        struct Free {
            void operator()(float* data) const { std::free(data); }
        };
        int64_t inputs_, outputs_;
        std::unique_ptr<float[], Free> transformed_;
        std::vector<float> bias_;
    };

    // SIZE's channels must be those of WEIGHTS, and INSTRUCTIONS supported.
    WinogradConvolution(const Size& size, std::shared_ptr<const Weights> weights, std::vector<PostOperation> after,
                        Instructions instructions);
    // The same with weights of its own: WEIGHTS as outputs x inputs x 3 x 3, BIAS may be null.
    WinogradConvolution(const Size& size, const float* weights, const float* bias, std::vector<PostOperation> after,
                        Instructions instructions);

    Instructions instructions() const { return instructions_; }
    // The channels of a block in the source's and the destination's layout: 8 or 16.
    int64_t blockSize() const { return block_; }

    // DESTINATION holds the addend when AFTER has a sum.
    void run(const float* source, float* destination) const;

private:
    Size size_;
    Instructions instructions_;
    int64_t block_;
    std::shared_ptr<const Weights> weights_;
    std::vector<PostOperation> after_;
};

} // namespace ml
