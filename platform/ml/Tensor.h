#pragma once
// A dense float tensor in row-major order: what goes into and comes out of a network.
#include <cstdint>
#include <vector>

namespace ml {

// Dimensions outermost first.
using Shape = std::vector<int64_t>;

struct Tensor {
    Shape shape;
    std::vector<float> values; // as many as the product of the shape

    static int64_t elementCount(const Shape& shape) {
        int64_t count = 1;
        for (int64_t dimension : shape)
            count *= dimension;
        return count;
    }
};

} // namespace ml
