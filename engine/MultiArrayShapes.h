#pragma once
// Building multi-arrays and new views of them: over existing storage, with a shape, without the
// leading dimension, reshaped, and with the axes permuted.
#include <functional>
#include <memory>
#include <vector>

#include "platform/ml/MultiArray.h"

namespace velmira {

// An array over existing storage; the deallocator (when given) is called with the data pointer
// when the array is released. Throws ml::MultiArrayError when the platform refuses.
[[nodiscard]] std::shared_ptr<ml::MultiArray> makeMultiArray(void* dataPointer, const std::vector<int>& shape,
                                                             ml::MultiArrayDataType dataType,
                                                             const std::vector<int>& strides,
                                                             std::function<void(void*)> deallocator = nullptr);
// A new zero-filled array of the shape. Throws ml::MultiArrayError when the platform refuses.
[[nodiscard]] std::shared_ptr<ml::MultiArray> makeMultiArray(const std::vector<int>& shape,
                                                             ml::MultiArrayDataType dataType);

// The array without its leading dimension of 1, over the same storage; nothing when the leading
// dimension is not 1 or nothing would remain. The view keeps its source alive.
[[nodiscard]] std::shared_ptr<ml::MultiArray> squeezed(const std::shared_ptr<ml::MultiArray>& array);

// The same storage seen with a new shape (row-major strides); no element is copied and the view
// keeps its source alive. Throws EngineError for an empty shape or a different count.
[[nodiscard]] std::shared_ptr<ml::MultiArray> reshaped(const std::shared_ptr<ml::MultiArray>& array,
                                                       const std::vector<int>& shape);

// A new 64-bit float array with the axes in the given order: entry z of the new shape is the
// source's size along axis order[z]. Throws EngineError for another data type or an
// order that is not a permutation of the source's axes.
[[nodiscard]] std::shared_ptr<ml::MultiArray> transposed(const ml::MultiArray& array, const std::vector<int>& order);

} // namespace velmira
