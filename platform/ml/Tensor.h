#pragma once
// A dense float tensor in row-major order: what goes into and comes out of a network. Its numbers
// lie on 64-byte boundaries, as the kernel library's vector loads and streaming stores need: a
// network reads its inputs and writes its outputs in the caller's tensors directly.
#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

namespace ml {

// Dimensions outermost first.
using Shape = std::vector<int64_t>;

template <typename T>
struct AlignedAllocator {
    using value_type = T;
    static constexpr std::align_val_t alignment{64};

    AlignedAllocator() = default;
    template <typename U>
    AlignedAllocator(const AlignedAllocator<U>&) {}

    T* allocate(size_t count) { return static_cast<T*>(::operator new(count * sizeof(T), alignment)); }
    void deallocate(T* data, size_t) { ::operator delete(data, alignment); }
    template <typename U>
    bool operator==(const AlignedAllocator<U>&) const {
        return true;
    }
};

using TensorValues = std::vector<float, AlignedAllocator<float>>;

struct Tensor {
    Shape shape;
    TensorValues values; // as many as the product of the shape

    static int64_t elementCount(const Shape& shape) {
        int64_t count = 1;
        for (int64_t dimension : shape)
            count *= dimension;
        return count;
    }
};

} // namespace ml
