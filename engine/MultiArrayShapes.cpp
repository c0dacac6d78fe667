/*
 * Creates multi-arrays and derives others from them. The squeezed and reshaped results are views:
 * they use the source's data pointer with a new shape and strides, and their deallocator holds the
 * source so that the storage outlives them. The transposed result has storage of its own and is
 * filled element by element. A refusal from squeezed comes back as nothing, whereas reshaped and
 * transposed throw.
 */
#include "engine/MultiArrayShapes.h"

#include <limits>
#include <string>

#include "engine/EngineError.h"

namespace velmira {

namespace {

std::vector<int64_t> platformNumbers(const std::vector<int>& values) { return {values.begin(), values.end()}; }

// Works from the last axis backwards, each stride being the product of the sizes after it. Shape
// [2, 3, 4] gives strides [12, 4, 1].
std::vector<int64_t> rowMajorStrides(const std::vector<int64_t>& shape) {
    std::vector<int64_t> strides(shape.size());
    int64_t stride = 1;
    for (size_t i = shape.size(); i-- > 0;) {
        strides[i] = stride;
        stride *= shape[i];
    }
    return strides;
}

} // namespace

std::shared_ptr<ml::MultiArray> makeMultiArray(void* dataPointer, const std::vector<int>& shape,
                                               ml::MultiArrayDataType dataType, const std::vector<int>& strides,
                                               std::function<void(void*)> deallocator) {
    return ml::MultiArray::make(dataPointer, platformNumbers(shape), dataType, platformNumbers(strides),
                                std::move(deallocator));
}

std::shared_ptr<ml::MultiArray> makeMultiArray(const std::vector<int>& shape, ml::MultiArrayDataType dataType) {
    return ml::MultiArray::make(platformNumbers(shape), dataType);
}

namespace {

EngineResult<std::shared_ptr<ml::MultiArray>> trySqueezed(const std::shared_ptr<ml::MultiArray>& array) {
    if (!array)
        return EngineError("no array to squeeze");
    if (array->shape().front() != 1)
        return EngineError("the leading dimension is " + std::to_string(array->shape().front()) + ", not 1");
    // An axis of size 1 only has index 0 and adds nothing to an offset, so its size and stride can
    // go without moving any element. Shape [1, 3, 4] with strides [12, 4, 1] becomes [3, 4] with
    // [4, 1].
    std::vector<int64_t> shape(array->shape().begin() + 1, array->shape().end());
    std::vector<int64_t> strides(array->strides().begin() + 1, array->strides().end());
    try {
        // The view owns nothing; holding its source keeps the storage valid for as long as it lives.
        return ml::MultiArray::make(array->dataPointer(), shape, array->dataType(), strides,
                                    [source = array](void*) {});
    } catch (const ml::MultiArrayError& refusal) {
        // A platform refusal becomes an error result here, so that squeezed returns nothing
        // instead of throwing.
        return EngineError(refusal.what());
    }
}

} // namespace

std::shared_ptr<ml::MultiArray> squeezed(const std::shared_ptr<ml::MultiArray>& array) {
    return orNothing(trySqueezed(array));
}

// Expects a source packed in row-major order, because the new strides are computed from the new
// shape alone.
std::shared_ptr<ml::MultiArray> reshaped(const std::shared_ptr<ml::MultiArray>& array, const std::vector<int>& shape) {
    if (shape.empty())
        throw EngineError("Cannot reshape to an empty shape");
    int64_t count = 1;
    for (int size : shape) {
        // The sign test protects the division, and dividing the limit by size detects an overflow
        // before the multiplication can cause it.
        if (size <= 0 || count > std::numeric_limits<int64_t>::max() / size)
            throw EngineError("Cannot reshape to a shape with a size of " + std::to_string(size));
        count *= size;
    }
    if (count != array->count())
        throw EngineError("Cannot reshape " + std::to_string(array->count()) + " elements into "
                          + std::to_string(count));
    auto newShape = platformNumbers(shape);
    return ml::MultiArray::make(array->dataPointer(), newShape, array->dataType(), rowMajorStrides(newShape),
                                [source = array](void*) {});
}

std::shared_ptr<ml::MultiArray> transposed(const ml::MultiArray& array, const std::vector<int>& order) {
    if (array.dataType() != ml::MultiArrayDataType::float64)
        throw EngineError("Only 64-bit float arrays can be transposed");
    const auto& shape = array.shape();
    size_t n = shape.size();
    if (order.size() != n)
        throw EngineError("The order has " + std::to_string(order.size()) + " entries for " + std::to_string(n)
                          + " axes");
    std::vector<bool> used(n, false);
    std::vector<int> newShape(n);
    for (size_t z = 0; z < n; ++z) {
        // With exactly n entries, each in range and none repeated, every axis is used once.
        if (order[z] < 0 || size_t(order[z]) >= n || used[size_t(order[z])])
            throw EngineError("The order is not a permutation of the axes");
        used[size_t(order[z])] = true;
        newShape[z] = int(shape[size_t(order[z])]);
    }
    auto result = makeMultiArray(newShape, array.dataType());
    // Both arrays are addressed through their own strides, so the source need not be packed.
    const auto& to = result->strides();
    const auto& from = array.strides();
    auto* source = static_cast<const double*>(array.dataPointer());
    auto* destination = static_cast<double*>(result->dataPointer());
    std::vector<int64_t> index(n, 0);
    // The index runs over source positions, and order picks which of its entries belongs to each
    // result axis. With shape [2, 3, 4], order {2, 0, 1} and packed arrays, index [1, 0, 2] reads
    // element 12 + 0 + 2 = 14 and writes position [2, 1, 0] of shape [4, 2, 3], which is 12 + 3 +
    // 0 = 15.
    for (int64_t i = 0, count = array.count(); i < count; ++i) {
        int64_t sourceOffset = 0, destinationOffset = 0;
        for (size_t k = 0; k < n; ++k)
            sourceOffset += index[k] * from[k];
        for (size_t z = 0; z < n; ++z)
            destinationOffset += index[size_t(order[z])] * to[z];
        destination[destinationOffset] = source[sourceOffset];
        // Advance the index like an odometer, last axis fastest.
        for (size_t k = n; k-- > 0;) {
            // Stops at the first axis that needs no carry: in shape [2, 3, 4], [0, 0, 3] becomes
            // [0, 1, 0]. The first axis is not reset, as the element count ends the walk.
            if (++index[k] < shape[k] || k == 0)
                break;
            index[k] = 0;
        }
    }
    return result;
}

} // namespace velmira
