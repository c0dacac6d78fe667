#pragma once
// One value that goes into or comes out of a model: a pixel buffer (for image features) or a
// multi-array. A small value type over the shared buffer or array; copying it shares them.
#include <memory>

namespace video {
class PixelBuffer;
}

namespace ml {

class MultiArray;

class FeatureValue {
public:
    enum class Type { image, multiArray };

    [[nodiscard]] static FeatureValue withPixelBuffer(std::shared_ptr<video::PixelBuffer> buffer);
    [[nodiscard]] static FeatureValue withMultiArray(std::shared_ptr<MultiArray> array);

    Type type() const { return type_; }
    // The buffer of an image value, or null for a multi-array.
    const std::shared_ptr<video::PixelBuffer>& imageBufferValue() const { return buffer_; }
    // The array of a multi-array value, or null for an image.
    const std::shared_ptr<MultiArray>& multiArrayValue() const { return array_; }

private:
    FeatureValue() = default;
    Type type_ = Type::image;
    std::shared_ptr<video::PixelBuffer> buffer_;
    std::shared_ptr<MultiArray> array_;
};

} // namespace ml
