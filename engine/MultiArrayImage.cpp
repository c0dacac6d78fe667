/*
 * Turns the numbers of a multi-array into 8-bit pixels and wraps them as bitmaps or UI images. On
 * the general path, cgImage picks the element type, makeCGImage asks pixelBytes for the bytes, and
 * tryPixelBytes walks the array by its strides and scales each element it reads. The planar path
 * skips that walk and gives three float planes to one vImage conversion. The inner steps return an
 * EngineResult that carries the reason for a refusal, and the outer functions reduce it to an
 * empty result.
 */
#include "engine/MultiArrayImage.h"

#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <type_traits>

#include "engine/EngineError.h"

#include "platform/video/BufferOperations.h"

namespace velmira {

namespace {

std::string shapeText(const std::vector<int64_t>& shape) {
    std::ostringstream text;
    text << '[';
    for (size_t i = 0; i < shape.size(); ++i)
        text << (i ? ", " : "") << shape[i];
    text << ']';
    return text.str();
}

std::string axesText(const MultiArrayAxes& axes) {
    std::ostringstream text;
    text << '(' << axes[0] << ", " << axes[1] << ", " << axes[2] << ')';
    return text.str();
}

// A refusal that prints the line made of PARTS.
EngineError refusal(std::initializer_list<std::string> parts) {
    std::string line;
    for (const auto& part : parts)
        line.append(part);
    return EngineError::printed(line);
}

// The builtins report true on overflow, so the negation makes true mean that the result fits.
// After a false return, out holds a wrapped number and must not be used.
bool multiply(int64_t a, int64_t b, int64_t& out) { return !__builtin_mul_overflow(a, b, &out); }
bool add(int64_t a, int64_t b, int64_t& out) { return !__builtin_add_overflow(a, b, &out); }

// (value - min) x 255 / (max - min) as a byte, or nothing where the element type has no answer
// (not a number, min equal to max, a 32-bit overflow).
template <typename T>
std::optional<uint8_t> scaledByte(T value, T min, T max) {
    // Integers are widened to 64 bits before subtracting, so the differences and the product by
    // 255 are exact. The division drops the fraction: 5 in a range of 0 to 10 gives 1275 / 10 =
    // 127.
    if constexpr (std::is_integral_v<T>) {
        int64_t numerator = (int64_t(value) - min) * 255, range = int64_t(max) - min;
        auto fits = [](int64_t v) {
            return v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max();
        };
        // The zero test comes before the division below. The 32-bit limit applies to the numerator
        // too, so a value more than 8421504 above min is refused instead of being clamped to 255.
        if (range == 0 || !fits(int64_t(value) - min) || !fits(numerator) || !fits(range))
            return std::nullopt;
        return uint8_t(clamp<int64_t>(numerator / range, 0, 255));
    } else {
        // A min above max is accepted and inverts the scale: with min 1 and max 0, the value 0.25
        // gives -191.25 / -1, stored as 191.
        T scaled = (value - min) * T(255) / (max - min);
        // NaN has to be caught before the clamp, because it fails both comparisons there and would
        // reach the byte cast. Equal bounds need their own test, since dividing a nonzero
        // difference by zero gives an infinity, which isnan lets through.
        if (std::isnan(scaled) || !(max != min))
            return std::nullopt;
        return uint8_t(clamp<T>(scaled, T(0), T(255)));
    }
}

// Three filled channels still use the RGBA layout, because tryPixelBytes reserves four bytes per
// pixel for them.
std::shared_ptr<const gfx::Bitmap> bitmapOf(const PixelBytes& pixels) {
    gfx::PixelLayout layout = pixels.channels == 1 ? gfx::PixelLayout::gray() : gfx::PixelLayout::rgba();
    return gfx::Bitmap::copy(pixels.width, pixels.height, layout, pixels.bytes.data(),
                             size_t(pixels.width) * size_t(layout.bytesPerPixel()));
}

template <typename T>
EngineResult<PixelBytes> tryPixelBytes(const ml::MultiArray& array, T min, T max, std::optional<int> channel,
                                       std::optional<MultiArrayAxes> axes) {
    const auto& shape = array.shape();
    const auto& strides = array.strides();
    int n = int(shape.size());
    // At least a height and a width axis are needed.
    if (n <= 1)
        return refusal({"Cannot convert MLMultiArray of shape ", shapeText(shape), " to image"});
    // With two dimensions the -1 only fills the channel slot; it is not read, because the channel
    // code below runs for more than two dimensions. The channel argument is likewise ignored for a
    // two-dimensional array.
    MultiArrayAxes a = n == 2 ? MultiArrayAxes{-1, 0, 1} : MultiArrayAxes{0, 1, 2};
    if (axes) {
        // Every entry must name an existing axis, as the entries index shape and strides directly.
        // Axes left out of the triple stay at index 0: an array of shape [1, 3, h, w] needs axes
        // (1, 2, 3) to be read as three channels.
        for (int axis : *axes)
            if (axis < 0 || axis >= n)
                return refusal({"Invalid axes ", axesText(*axes), " for shape ", shapeText(shape)});
        a = *axes;
    }
    int64_t height = shape[size_t(a[1])], width = shape[size_t(a[2])];
    int64_t rowStride = strides[size_t(a[1])], columnStride = strides[size_t(a[2])];
    int64_t channelStride = 0, first = 0;
    int fill = 1, bytesPerPixel = 1;
    if (n > 2) {
        int64_t c = shape[size_t(a[0])];
        channelStride = strides[size_t(a[0])];
        // Taking all channels works for 1, 3 or 4 of them. Three channels still get four bytes per
        // pixel, while one gives a grey image with a single byte per pixel.
        if (!channel || *channel == -1) {
            if (c == 3 || c == 4)
                fill = int(c), bytesPerPixel = 4;
            else if (c != 1)
                return refusal({"Expected channel dimension to have 1, 3, or 4 channels, got ", std::to_string(c)});
        } else {
            if (*channel < 0 || *channel >= c)
                return refusal({"Channel must be -1, or between 0 and ", std::to_string(c - 1)});
            // A chosen channel becomes a grey image: fill and bytesPerPixel stay 1, and only the
            // starting plane moves.
            first = *channel;
        }
    }
    // The byte count is checked before anything is allocated. Three channels of 224 x 224 need 224
    // x 224 x 4 = 200704 bytes.
    int64_t size = 0;
    if (!multiply(height, width, size) || !multiply(size, bytesPerPixel, size)
        || size > int64_t(gfx::Bitmap::maxDimension) * gfx::Bitmap::maxDimension)
        return EngineError("an image of " + std::to_string(width) + " x " + std::to_string(height) + " is too large");
    // Filling with 255 first supplies an opaque alpha when three channels are written, since the
    // loop below then leaves every fourth byte alone.
    PixelBytes out{std::vector<uint8_t>(size_t(size), 255), int(width), int(height), fill};
    auto* elements = static_cast<const T*>(array.dataPointer());
    // Source offsets count elements and follow the array's own strides, while the output is packed
    // and interleaved. For shape [3, 2, 2] with strides [4, 2, 1], channel 1 at y = 1, x = 0 is
    // read from element 4 + 2 + 0 = 6 and written to byte (1 x 2 + 0) x 4 + 1 = 9.
    for (int c = 0; c < fill; ++c) {
        int64_t planeOffset = 0;
        if (!multiply(first + c, channelStride, planeOffset))
            return EngineError("an element's offset overflows");
        for (int64_t y = 0; y < height; ++y) {
            int64_t rowOffset = 0;
            if (!multiply(y, rowStride, rowOffset) || !add(rowOffset, planeOffset, rowOffset))
                return EngineError("an element's offset overflows");
            for (int64_t x = 0; x < width; ++x) {
                int64_t offset = 0;
                if (!multiply(x, columnStride, offset) || !add(offset, rowOffset, offset))
                    return EngineError("an element's offset overflows");
                auto byte = scaledByte<T>(elements[offset], min, max);
                // One element without a byte value gives up the whole image, so no partly filled
                // result is returned.
                if (!byte)
                    return EngineError("an element has no byte value (not a number, an empty range or an overflow)");
                out.bytes[size_t((y * width + x) * bytesPerPixel + c)] = *byte;
            }
        }
    }
    return out;
}

} // namespace

template <typename T>
std::optional<PixelBytes> pixelBytes(const ml::MultiArray& array, T min, T max, std::optional<int> channel,
                                     std::optional<MultiArrayAxes> axes) {
    return orNoValue(tryPixelBytes<T>(array, min, max, channel, axes));
}

template <typename T>
std::shared_ptr<const gfx::Bitmap> makeCGImage(const ml::MultiArray& array, T min, T max, std::optional<int> channel,
                                               std::optional<MultiArrayAxes> axes) {
    auto pixels = pixelBytes<T>(array, min, max, channel, axes);
    if (!pixels)
        return nullptr;
    return bitmapOf(*pixels);
}

// The template bodies are in this source file, so these instantiations supply the code that the
// header's extern declarations promise. A further element type needs an entry in both places, a
// MultiArrayType specialisation and a case in tryCGImage.
template std::optional<PixelBytes> pixelBytes<double>(const ml::MultiArray&, double, double, std::optional<int>,
                                                      std::optional<MultiArrayAxes>);
template std::optional<PixelBytes> pixelBytes<float>(const ml::MultiArray&, float, float, std::optional<int>,
                                                     std::optional<MultiArrayAxes>);
template std::optional<PixelBytes> pixelBytes<int32_t>(const ml::MultiArray&, int32_t, int32_t, std::optional<int>,
                                                       std::optional<MultiArrayAxes>);
template std::shared_ptr<const gfx::Bitmap> makeCGImage<double>(const ml::MultiArray&, double, double,
                                                                std::optional<int>, std::optional<MultiArrayAxes>);
template std::shared_ptr<const gfx::Bitmap> makeCGImage<float>(const ml::MultiArray&, float, float, std::optional<int>,
                                                               std::optional<MultiArrayAxes>);
template std::shared_ptr<const gfx::Bitmap> makeCGImage<int32_t>(const ml::MultiArray&, int32_t, int32_t,
                                                                 std::optional<int>, std::optional<MultiArrayAxes>);

namespace {

// A refusal here, or what the element type's path gives (nothing when it refused).
EngineResult<std::shared_ptr<const gfx::Bitmap>> tryCGImage(const ml::MultiArray& array, double min, double max,
                                                            std::optional<int> channel,
                                                            std::optional<MultiArrayAxes> axes) {
    // The bounds arrive as doubles and are converted to the element type, so that scaledByte works
    // in one type throughout.
    switch (array.dataType()) {
    case MultiArrayType<float>::elementDataType:
        return makeCGImage<float>(array, float(min), float(max), channel, axes);
    case MultiArrayType<int32_t>::elementDataType: {
        // Converting a double outside the 32-bit range is undefined, so it is refused first; NaN
        // fails both comparisons and is refused too. The limits lie one beyond the integer range
        // because the cast drops the fraction: 2147483647.5 still becomes 2147483647. Bounds of 0
        // and 0.9 both become 0, which scaledByte then treats as an empty range.
        auto inRange = [](double v) { return v > -2147483649.0 && v < 2147483648.0; };
        if (!inRange(min) || !inRange(max))
            return EngineError("min and max must be 32-bit integers for an integer array");
        return makeCGImage<int32_t>(array, int32_t(min), int32_t(max), channel, axes);
    }
    case MultiArrayType<double>::elementDataType: return makeCGImage<double>(array, min, max, channel, axes);
    default: return refusal({"Unsupported data type ", std::to_string(int32_t(array.dataType()))});
    }
}

} // namespace

std::shared_ptr<const gfx::Bitmap> cgImage(const ml::MultiArray& array, double min, double max,
                                           std::optional<int> channel, std::optional<MultiArrayAxes> axes) {
    return orNothing(tryCGImage(array, min, max, channel, axes));
}

std::shared_ptr<ui::Image> image(const ml::MultiArray& array, double min, double max, std::optional<int> channel,
                                 std::optional<MultiArrayAxes> axes) {
    // Scale 1 makes one pixel one point.
    return ui::Image::make(cgImage(array, min, max, channel, axes), 1);
}

namespace {

EngineResult<std::shared_ptr<const gfx::Bitmap>> tryCGImageFromPlanarFloat(const ml::MultiArray& array, float min,
                                                                           float max) {
    const auto& shape = array.shape();
    const auto& strides = array.strides();
    // Only the first two strides are used below, because an image buffer describes rows and not
    // the spacing within them. The floats of a row must therefore be adjacent. Channels after the
    // third are ignored.
    if (shape.size() < 3 || shape[0] < 3 || strides.size() < 2 || array.dataType() != ml::MultiArrayDataType::float32)
        return EngineError("not three float planes of shape [3, h, w]: " + shapeText(shape));
    int64_t height = shape[1], width = shape[2], channelStride = strides[0], rowStride = strides[1];
    // This limit comes before the byte list is allocated and before the sizes are narrowed to int.
    if (height > gfx::Bitmap::maxDimension || width > gfx::Bitmap::maxDimension)
        return EngineError("planes of " + shapeText(shape) + " are too large for an image");
    auto* first = static_cast<float*>(array.dataPointer());
    video::ImageBuffer planes[3];
    // Array strides count floats while image buffers count bytes, hence the factor 4. A packed [3,
    // 224, 224] array has planes 50176 floats apart and rows of 224 x 4 = 896 bytes.
    for (int k = 0; k < 3; ++k)
        planes[k] = {first + k * channelStride, size_t(height), size_t(width), size_t(rowStride) * 4};
    std::vector<uint8_t> bytes(size_t(height) * size_t(width) * 4, 0);
    video::ImageBuffer destination{bytes.data(), size_t(height), size_t(width), size_t(width) * 4};
    // The conversion takes bounds per channel; equal entries give the planes the same scale.
    float maximum[4] = {max, max, max, max}, minimum[4] = {min, min, min, min};
    // Plane 0 goes in as blue: read as R, G, B, A the bytes then hold it in red.
    if (video::convertPlanarFToBGRX8888(planes[0], planes[1], planes[2], 255, destination, maximum, minimum,
                                        video::kvImageNoFlags)
        != video::kvImageNoError)
        return EngineError("the planes could not be converted to bytes");
    return gfx::Bitmap::copy(int(width), int(height), gfx::PixelLayout::rgba(), bytes.data(), size_t(width) * 4);
}

} // namespace

std::shared_ptr<const gfx::Bitmap> cgImageFromPlanarFloat(const ml::MultiArray& array, float min, float max) {
    return orNothing(tryCGImageFromPlanarFloat(array, min, max));
}

std::shared_ptr<ui::Image> imageFromPlanarFloat(const ml::MultiArray& array, float min, float max) {
    return ui::Image::make(cgImageFromPlanarFloat(array, min, max), 1);
}

} // namespace velmira
