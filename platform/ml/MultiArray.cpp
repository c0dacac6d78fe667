/*
 * Makes multi-arrays over new or given memory and reads and writes their elements by index. The
 * first make allocates zeroed memory, works out the strides and passes both to the second, which
 * does the final checks and builds the object. value and setValue rely on offset to check an index
 * and turn it into a position counted in elements. The deallocator stored with the array releases
 * the memory when the array goes.
 */
#include "platform/ml/MultiArray.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <new>

namespace ml {

namespace {

std::string shapeText(const std::vector<int64_t>& shape) {
    std::string text = "[";
    for (size_t i = 0; i < shape.size(); ++i)
        text += (i ? ", " : "") + std::to_string(shape[i]);
    return text + "]";
}

// The product of the sizes, or -1 when one is not positive or the product overflows.
int64_t checkedCount(const std::vector<int64_t>& shape) {
    int64_t count = 1;
    for (int64_t size : shape) {
        // The size is tested first so that zero never divides. Dividing the limit, instead of
        // multiplying and looking afterwards, keeps the test itself from overflowing.
        if (size <= 0 || count > std::numeric_limits<int64_t>::max() / size)
            return -1;
        count *= size;
    }
    return count;
}

} // namespace

size_t MultiArray::elementSize(MultiArrayDataType type) {
    switch (type) {
    case MultiArrayDataType::float16: return 2;
    case MultiArrayDataType::float32: return 4;
    case MultiArrayDataType::float64: return 8;
    case MultiArrayDataType::int32: return 4;
    }
    // Reached when a number outside the enum was cast to the type; both make functions refuse a
    // size of 0.
    return 0;
}

std::shared_ptr<MultiArray> MultiArray::make(const std::vector<int64_t>& shape, MultiArrayDataType type) {
    size_t size = elementSize(type);
    if (size == 0)
        throw MultiArrayError("Unknown multi-array data type " + std::to_string(int32_t(type)));
    if (shape.empty())
        throw MultiArrayError("A multi-array needs at least one dimension");
    int64_t count = checkedCount(shape);
    // Keeps the size in bytes within half of size_t's range, so the multiplications below cannot
    // wrap.
    if (count < 0 || uint64_t(count) > std::numeric_limits<size_t>::max() / size / 2)
        throw MultiArrayError("Invalid multi-array shape " + shapeText(shape));
    void* data = ::operator new(size_t(count) * size, std::nothrow);
    if (!data)
        throw MultiArrayError("Not enough memory for a multi-array of shape " + shapeText(shape));
    std::memset(data, 0, size_t(count) * size);
    std::vector<int64_t> strides(shape.size());
    int64_t stride = 1;
    // Works from the last dimension, whose elements lie next to each other: shape [2, 3, 4] gives
    // strides [12, 4, 1].
    for (size_t i = shape.size(); i-- > 0;) {
        strides[i] = stride;
        stride *= shape[i];
    }
    return make(data, shape, type, strides, [](void* p) { ::operator delete(p); });
}

std::shared_ptr<MultiArray> MultiArray::make(void* data, const std::vector<int64_t>& shape, MultiArrayDataType type,
                                             const std::vector<int64_t>& strides, Deallocator deallocator) {
    // The checks come before the deallocator is stored, so when an argument is refused it is not
    // run and the caller still owns the memory.
    if (!data)
        throw MultiArrayError("A multi-array needs a data pointer");
    if (elementSize(type) == 0)
        throw MultiArrayError("Unknown multi-array data type " + std::to_string(int32_t(type)));
    if (shape.empty())
        throw MultiArrayError("A multi-array needs at least one dimension");
    if (shape.size() != strides.size())
        throw MultiArrayError("Shape " + shapeText(shape) + " and strides " + shapeText(strides)
                              + " have different lengths");
    if (checkedCount(shape) < 0)
        throw MultiArrayError("Invalid multi-array shape " + shapeText(shape));
    // Strides count elements, not bytes. Zero is allowed and makes all indices along that
    // dimension reach the same element.
    for (int64_t stride : strides)
        if (stride < 0)
            throw MultiArrayError("Invalid multi-array strides " + shapeText(strides));
    std::shared_ptr<MultiArray> array(new MultiArray);
    array->data_ = data;
    array->shape_ = shape;
    array->strides_ = strides;
    array->dataType_ = type;
    array->deallocator_ = std::move(deallocator);
    return array;
}

MultiArray::~MultiArray() {
    // Without a deallocator the memory stays with whoever supplied it.
    if (deallocator_)
        deallocator_(data_);
}

int64_t MultiArray::count() const { return checkedCount(shape_); }

int64_t MultiArray::offset(const std::vector<int64_t>& index) const {
    if (index.size() != shape_.size())
        throw MultiArrayError("Index of " + std::to_string(index.size()) + " entries for shape " + shapeText(shape_));
    int64_t offset = 0;
    for (size_t i = 0; i < index.size(); ++i) {
        // Each entry is tested by itself, since a wrong one could still add up to a position
        // inside the data. With shape [2, 3, 4] and strides [12, 4, 1], [0, 3, 0] would give 12,
        // the place of [1, 0, 0].
        if (index[i] < 0 || index[i] >= shape_[i])
            throw MultiArrayError("Index " + shapeText(index) + " outside shape " + shapeText(shape_));
        offset += index[i] * strides_[i];
    }
    return offset;
}

double MultiArray::value(const std::vector<int64_t>& index) const {
    int64_t at = offset(index);
    switch (dataType_) {
    case MultiArrayDataType::float32: return static_cast<const float*>(data_)[at];
    case MultiArrayDataType::float64: return static_cast<const double*>(data_)[at];
    case MultiArrayDataType::int32: return static_cast<const int32_t*>(data_)[at];
    case MultiArrayDataType::float16: {
        uint16_t h = static_cast<const uint16_t*>(data_)[at];
        // Splits the half-precision bits into sign, 5 bits of exponent and 10 of mantissa. 0x3C00
        // has exponent 15 and mantissa 0, so the last formula gives 1024 * 2^-10 = 1.
        int exponent = (h >> 10) & 0x1F, mantissa = h & 0x3FF;
        double sign = (h & 0x8000) ? -1 : 1;
        // Exponent 0 has no implied leading 1: it covers zero and the smallest values, in steps of
        // 2^-24.
        if (exponent == 0)
            return sign * std::ldexp(mantissa, -24);
        if (exponent == 31)
            return mantissa ? std::numeric_limits<double>::quiet_NaN() : sign * std::numeric_limits<double>::infinity();
        return sign * std::ldexp(mantissa + 1024, exponent - 25);
    }
    }
    return 0;
}

void MultiArray::setValue(const std::vector<int64_t>& index, double value) {
    int64_t at = offset(index);
    switch (dataType_) {
    case MultiArrayDataType::float32: static_cast<float*>(data_)[at] = float(value); break;
    case MultiArrayDataType::float64: static_cast<double*>(data_)[at] = value; break;
    // The cast drops the fraction: 2.9 is stored as 2.
    case MultiArrayDataType::int32: static_cast<int32_t*>(data_)[at] = int32_t(value); break;
    case MultiArrayDataType::float16: throw MultiArrayError("Writing 16-bit floats is not supported");
    }
}

} // namespace ml
