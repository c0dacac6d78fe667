#pragma once
// Multi-arrays to images: the planar-float path (three float planes in channel, height, width
// order to an opaque RGB bitmap) and the general path (64-bit float, 32-bit float or 32-bit
// integer elements, any axis order, one channel or all, to a grey or RGBA bitmap).
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/graphics/Bitmap.h"
#include "platform/ml/MultiArray.h"
#include "platform/ui/views/Image.h"

namespace velmira {

// (channel axis, height axis, width axis)
using MultiArrayAxes = std::array<int, 3>;

// Below min gives min, above max gives max, else the value.
template <typename T>
T clamp(const T& value, const T& min, const T& max) {
    if (value < min)
        return min;
    if (value > max)
        return max;
    return value;
}

// Element types the general path reads, with their platform data-type codes.
template <typename T>
struct MultiArrayType;
template <>
struct MultiArrayType<double> {
    static constexpr ml::MultiArrayDataType elementDataType = ml::MultiArrayDataType::float64;
};
template <>
struct MultiArrayType<float> {
    static constexpr ml::MultiArrayDataType elementDataType = ml::MultiArrayDataType::float32;
};
template <>
struct MultiArrayType<int32_t> {
    static constexpr ml::MultiArrayDataType elementDataType = ml::MultiArrayDataType::int32;
};

struct PixelBytes {
    std::vector<uint8_t> bytes;
    int width = 0;
    int height = 0;
    int channels = 0; // channels filled: 1 (grey), 3 or 4 (RGBA)
};

// Plane 0 becomes red, 1 green, 2 blue, each mapped from [min, max] to 0..255 and clamped;
// alpha 255. Needs 32-bit floats, at least three dimensions with at least three channels first,
// and rows of at least the width; nothing otherwise. Prints nothing.
[[nodiscard]] std::shared_ptr<const gfx::Bitmap> cgImageFromPlanarFloat(const ml::MultiArray& array, float min,
                                                                        float max);
[[nodiscard]] std::shared_ptr<ui::Image> imageFromPlanarFloat(const ml::MultiArray& array, float min, float max);

// The general path. Refusals print their message and give nothing. A channel of -1 means all
// channels, like leaving it out.
[[nodiscard]] std::shared_ptr<const gfx::Bitmap> cgImage(const ml::MultiArray& array, double min, double max,
                                                         std::optional<int> channel = std::nullopt,
                                                         std::optional<MultiArrayAxes> axes = std::nullopt);
std::shared_ptr<ui::Image> image(const ml::MultiArray& array, double min, double max,
                                 std::optional<int> channel = std::nullopt,
                                 std::optional<MultiArrayAxes> axes = std::nullopt);

// The per-element-type steps of the general path.
template <typename T>
[[nodiscard]] std::optional<PixelBytes> pixelBytes(const ml::MultiArray& array, T min, T max,
                                                   std::optional<int> channel, std::optional<MultiArrayAxes> axes);
template <typename T>
[[nodiscard]] std::shared_ptr<const gfx::Bitmap> makeCGImage(const ml::MultiArray& array, T min, T max,
                                                             std::optional<int> channel,
                                                             std::optional<MultiArrayAxes> axes);

extern template std::optional<PixelBytes> pixelBytes<double>(const ml::MultiArray&, double, double, std::optional<int>,
                                                             std::optional<MultiArrayAxes>);
extern template std::optional<PixelBytes> pixelBytes<float>(const ml::MultiArray&, float, float, std::optional<int>,
                                                            std::optional<MultiArrayAxes>);
extern template std::optional<PixelBytes> pixelBytes<int32_t>(const ml::MultiArray&, int32_t, int32_t,
                                                              std::optional<int>, std::optional<MultiArrayAxes>);
extern template std::shared_ptr<const gfx::Bitmap> makeCGImage<double>(const ml::MultiArray&, double, double,
                                                                       std::optional<int>,
                                                                       std::optional<MultiArrayAxes>);
extern template std::shared_ptr<const gfx::Bitmap> makeCGImage<float>(const ml::MultiArray&, float, float,
                                                                      std::optional<int>,
                                                                      std::optional<MultiArrayAxes>);
extern template std::shared_ptr<const gfx::Bitmap> makeCGImage<int32_t>(const ml::MultiArray&, int32_t, int32_t,
                                                                        std::optional<int>,
                                                                        std::optional<MultiArrayAxes>);

} // namespace velmira
