#pragma once
// A multi-array (the platform's MLMultiArray): an n-dimensional strided array of numbers over
// storage it owns or borrows. Shape and strides are listed outermost first; strides count
// elements, not bytes. Element (i0, i1, ...) lies at data + sum(ik * strides[k]) elements.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace ml {

// The platform's data-type codes.
enum class MultiArrayDataType : int32_t {
    float16 = 0x10010,
    float32 = 0x10020, // 65568
    float64 = 0x10040, // 65600
    int32 = 0x20020,
};

class MultiArrayError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class MultiArray {
public:
    using Deallocator = std::function<void(void* data)>;

    // Size in bytes of one element; 0 for an unknown code.
    static size_t elementSize(MultiArrayDataType type);

    // A new array of the shape, densely packed in row-major order, zero-filled. Throws
    // MultiArrayError for an empty shape, a size that is not positive, an unknown data type or a
    // size too large to allocate.
    [[nodiscard]] static std::shared_ptr<MultiArray> make(const std::vector<int64_t>& shape, MultiArrayDataType type);
    // An array over existing storage. The deallocator (when given) is called with the data
    // pointer when the array is destroyed. Throws MultiArrayError for a null pointer, an empty
    // shape, shape and strides of different lengths, a size that is not positive, a negative
    // stride or an unknown data type; the deallocator is then not called.
    [[nodiscard]] static std::shared_ptr<MultiArray> make(void* data, const std::vector<int64_t>& shape,
                                                          MultiArrayDataType type, const std::vector<int64_t>& strides,
                                                          Deallocator deallocator = nullptr);
    ~MultiArray();
    MultiArray(const MultiArray&) = delete;
    MultiArray& operator=(const MultiArray&) = delete;

    const std::vector<int64_t>& shape() const { return shape_; }
    const std::vector<int64_t>& strides() const { return strides_; }
    MultiArrayDataType dataType() const { return dataType_; }
    void* dataPointer() const { return data_; }
    // The number of elements (the product of the shape).
    int64_t count() const;

    // Element access by multi-index, converted to and from double.
    double value(const std::vector<int64_t>& index) const;
    void setValue(const std::vector<int64_t>& index, double value);

private:
    MultiArray() = default;
    int64_t offset(const std::vector<int64_t>& index) const;

    void* data_ = nullptr;
    std::vector<int64_t> shape_;
    std::vector<int64_t> strides_;
    MultiArrayDataType dataType_ = MultiArrayDataType::float32;
    Deallocator deallocator_;
};

} // namespace ml
