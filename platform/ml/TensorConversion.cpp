/*
 * Turns a caller's image or multi-array into the float tensor a network takes, and an output
 * tensor back into one or the other. The feature's description, not the value, decides which path
 * is taken, and each path checks the format, size or shape against it before converting numbers.
 * Images are mapped linearly between bytes and the description's range, with the red and blue
 * planes changing places for bgr; multi-arrays keep their shape and have their numbers converted
 * to float. A mismatch throws std::invalid_argument naming the feature.
 */
#include "platform/ml/TensorConversion.h"

#include "platform/ml/MultiArray.h"
#include "platform/video/PixelBuffer.h"
#include "platform/video/PixelBufferLock.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace ml {

namespace {

using Channels = FeatureDescription::Channels;

std::string quoted(const FeatureDescription& feature) { return std::string("\"").append(feature.name).append("\""); }

std::string sizeText(int width, int height) { return std::to_string(width) + " x " + std::to_string(height); }

// Throws when BUFFER's memory cannot be reached under LOCK.
void requireLocked(const video::PixelBufferLock& lock, const video::PixelBuffer& buffer,
                   const FeatureDescription& feature) {
    if (!lock)
        throw std::invalid_argument("the pixel buffer of feature " + quoted(feature) + " cannot be locked");
    if (!buffer.baseAddress())
        throw std::invalid_argument("the pixel buffer of feature " + quoted(feature) + " has no base address");
}

// Rows start bytesPerRow() apart, which may be more than the width times the pixel size, so
// callers locate each row afresh instead of running on from the last.
uint8_t* rowOf(const video::PixelBuffer& buffer, int y) {
    return static_cast<uint8_t*>(buffer.baseAddress()) + size_t(y) * buffer.bytesPerRow();
}

// Splits interleaved pixels into separate planes, one float for each colour byte, or mixes them
// into one grey value when the feature has a single plane.
Tensor tensorFromImage(video::PixelBuffer& buffer, const FeatureDescription& feature) {
    if (buffer.pixelFormatType() != feature.pixelFormat)
        throw std::invalid_argument("feature " + quoted(feature) + " takes "
                                    + FeatureDescription::pixelFormatName(feature.pixelFormat) + " pixel buffers, not "
                                    + FeatureDescription::pixelFormatName(buffer.pixelFormatType()));
    const int width = buffer.width(), height = buffer.height();
    // A description that sets width must set height too: both are read once width is present.
    if (feature.width && (width != *feature.width || height != *feature.height))
        throw std::invalid_argument("feature " + quoted(feature) + " takes " + sizeText(*feature.width, *feature.height)
                                    + " images, not " + sizeText(width, height));
    // The two bounds are independent; where one is absent, the message shows the image's own size
    // in its place.
    if ((feature.maxWidth && width > *feature.maxWidth) || (feature.maxHeight && height > *feature.maxHeight))
        throw std::invalid_argument("feature " + quoted(feature) + " takes images of at most "
                                    + sizeText(feature.maxWidth.value_or(width), feature.maxHeight.value_or(height))
                                    + ", not " + sizeText(width, height));

    // Byte offsets of red, green and blue in a pixel; a grey buffer has its one byte for all three.
    int bytes = 4, red = 1, green = 2, blue = 3;
    if (buffer.pixelFormatType() == video::kCVPixelFormatType_32BGRA)
        red = 2, green = 1, blue = 0;
    else if (buffer.pixelFormatType() == video::kCVPixelFormatType_OneComponent8)
        bytes = 1, red = green = blue = 0;

    const int planes = feature.planeCount();
    Tensor tensor{{1, planes, height, width}, TensorValues(size_t(planes) * width * height)};
    // Byte 0 becomes rangeMin and 255 becomes rangeMax. For a range of -1 to 1 the scale is 2/255,
    // and byte 51 gives -1 + 0.4 = -0.6.
    const float scale = float((feature.rangeMax - feature.rangeMin) / 255.0);
    const float offset = float(feature.rangeMin);
    const size_t planeSize = size_t(width) * height;
    float* first = tensor.values.data();
    // The tensor plane that receives red, green and blue (unused ones for grey).
    const int redPlane = feature.channels == Channels::bgr ? 2 : 0;
    const int bluePlane = feature.channels == Channels::bgr ? 0 : 2;

    // The lock comes before the first use of the base address; readOnly is enough because the
    // pixels are only read.
    const video::PixelBufferLock lock(buffer, video::LockFlags::readOnly);
    requireLocked(lock, buffer, feature);
    for (int y = 0; y < height; ++y) {
        const uint8_t* pixel = rowOf(buffer, y);
        // out follows the pixel within the first plane; the same pixel in another plane lies a
        // multiple of planeSize further on.
        float* out = first + size_t(y) * width;
        for (int x = 0; x < width; ++x, pixel += bytes, ++out) {
            if (planes == 1) {
                // The weights add up to 1, so a grey buffer, whose three offsets are all 0, keeps
                // its byte value up to rounding.
                const float grey = 0.299f * pixel[red] + 0.587f * pixel[green] + 0.114f * pixel[blue];
                out[0] = offset + scale * grey;
            } else {
                out[redPlane * planeSize] = offset + scale * pixel[red];
                // Green is plane 1 in both channel orders, so it needs no variable of its own.
                out[planeSize] = offset + scale * pixel[green];
                out[bluePlane * planeSize] = offset + scale * pixel[blue];
            }
        }
    }
    return tensor;
}

// The rank must match exactly, while a described dimension without a value accepts any size: [1,
// ?, 80] takes [1, 5, 80] but neither [1, 5, 40] nor [5, 80].
void checkShape(const std::vector<int64_t>& shape, const FeatureDescription& feature, const std::string& what) {
    bool fits = shape.size() == feature.shape.size();
    for (size_t i = 0; fits && i < shape.size(); ++i)
        fits = !feature.shape[i] || *feature.shape[i] == shape[i];
    if (!fits) {
        std::string text;
        for (int64_t dimension : shape)
            text += (text.empty() ? "" : ", ") + std::to_string(dimension);
        throw std::invalid_argument(what + " of shape [" + text + "] is not of the shape described for feature "
                                    + quoted(feature));
    }
}

Tensor tensorFromMultiArray(const MultiArray& array, const FeatureDescription& feature) {
    checkShape(array.shape(), feature, "a multi-array");
    Tensor tensor{array.shape(), TensorValues(size_t(array.count()))};
    float* out = tensor.values.data();
    // Walk the array in row-major order whatever its strides and element type.
    std::vector<int64_t> index(array.shape().size(), 0);
    const int64_t count = array.count();
    for (int64_t i = 0; i < count; ++i) {
        out[i] = float(array.value(index));
        // Counts up like an odometer, last dimension fastest: for shape [2, 3] the index goes 0,0
        // then 0,1 then 0,2 and, as the last digit wraps to 0, on to 1,0.
        for (size_t k = index.size(); k-- > 0;) {
            if (++index[k] < array.shape()[k])
                break;
            index[k] = 0;
        }
    }
    return tensor;
}

// The reverse of tensorFromImage, except that the buffer is 32ARGB whatever pixel format the
// feature describes.
std::shared_ptr<video::PixelBuffer> imageFromTensor(const Tensor& tensor, const FeatureDescription& feature) {
    const int planes = feature.planeCount();
    const auto& shape = tensor.shape;
    // The rank is tested first because the later tests index the shape, and the INT_MAX tests must
    // come before the casts to int below.
    if (shape.size() != 4 || shape[0] != 1 || shape[1] != planes || shape[2] > INT_MAX || shape[3] > INT_MAX)
        throw std::invalid_argument("the network's output " + quoted(feature) + " is no image of "
                                    + std::to_string(planes) + " planes");
    const int height = int(shape[2]), width = int(shape[3]);
    if (feature.width && (width != *feature.width || height != *feature.height))
        throw std::invalid_argument("the network's output " + quoted(feature) + " is " + sizeText(width, height)
                                    + ", not the described " + sizeText(*feature.width, *feature.height));

    std::shared_ptr<video::PixelBuffer> buffer;
    if (video::PixelBuffer::create(width, height, video::kCVPixelFormatType_32ARGB, {}, buffer)
            != video::kCVReturnSuccess
        || !buffer)
        throw std::invalid_argument("no pixel buffer of " + sizeText(width, height) + " for output " + quoted(feature));

    // The inverse of the input mapping: for a range of -1 to 1 the scale is 127.5, so -1 gives 0
    // and 1 gives 255.
    const float scale = float(255.0 / (feature.rangeMax - feature.rangeMin));
    const float offset = float(feature.rangeMin);
    const size_t planeSize = size_t(width) * height;
    const float* first = tensor.values.data();
    // A single plane feeds red, green and blue alike, which makes the picture grey.
    const int redPlane = planes == 1 ? 0 : feature.channels == Channels::bgr ? 2 : 0;
    const int greenPlane = planes == 1 ? 0 : 1;
    const int bluePlane = planes == 1 ? 0 : feature.channels == Channels::bgr ? 0 : 2;
    const auto toByte = [&](float value) {
        const float byte = std::nearbyint((value - offset) * scale);
        // NaN is replaced first, since clamp would let it through and converting it to an integer
        // is undefined. Infinities and values outside the range end at 0 or 255.
        return uint8_t(std::isnan(byte) ? 0 : std::clamp(byte, 0.0f, 255.0f));
    };

    const video::PixelBufferLock lock(*buffer, video::LockFlags::none);
    requireLocked(lock, *buffer, feature);
    for (int y = 0; y < height; ++y) {
        uint8_t* pixel = rowOf(*buffer, y);
        const float* in = first + size_t(y) * width;
        for (int x = 0; x < width; ++x, pixel += 4, ++in) {
            // Alpha comes first in 32ARGB; every pixel is opaque.
            pixel[0] = 255;
            pixel[1] = toByte(in[redPlane * planeSize]);
            pixel[2] = toByte(in[greenPlane * planeSize]);
            pixel[3] = toByte(in[bluePlane * planeSize]);
        }
    }
    return buffer;
}

std::shared_ptr<MultiArray> multiArrayFromTensor(const Tensor& tensor, const FeatureDescription& feature) {
    // The shape is checked before an array is made from it, so the copy below works on a described
    // shape only.
    checkShape(tensor.shape, feature, "the network's output");
    auto array = MultiArray::make(tensor.shape, MultiArrayDataType::float32);
    // make() packs densely in row-major order, as the network's tensor is.
    std::memcpy(array->dataPointer(), tensor.values.data(), size_t(array->count()) * sizeof(float));
    return array;
}

} // namespace

// The description picks the converter, and the value must hold the matching kind; a value of the
// other kind throws instead of being converted.
Tensor tensorFromFeatureValue(const FeatureValue& value, const FeatureDescription& feature) {
    if (feature.type == FeatureDescription::Type::image) {
        if (!value.imageBufferValue())
            throw std::invalid_argument("feature " + quoted(feature) + " takes an image, not a multi-array");
        return tensorFromImage(*value.imageBufferValue(), feature);
    }
    if (!value.multiArrayValue())
        throw std::invalid_argument("feature " + quoted(feature) + " takes a multi-array, not an image");
    return tensorFromMultiArray(*value.multiArrayValue(), feature);
}

FeatureValue featureValueFromTensor(const Tensor& tensor, const FeatureDescription& feature) {
    // The converters find their numbers from the shape alone, so a tensor with fewer values than
    // its shape says would be read past its end.
    if (tensor.values.size() != size_t(Tensor::elementCount(tensor.shape)))
        throw std::invalid_argument("the network's output " + quoted(feature) + " does not hold its shape's numbers");
    if (feature.type == FeatureDescription::Type::image)
        return FeatureValue::withPixelBuffer(imageFromTensor(tensor, feature));
    return FeatureValue::withMultiArray(multiArrayFromTensor(tensor, feature));
}

} // namespace ml
