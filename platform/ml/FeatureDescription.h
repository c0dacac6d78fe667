#pragma once
// What a model expects of one input or gives for one output: an image (its buffer format, the
// colour order and value range of the tensor, a fixed or flexible size) or a multi-array (shape
// and element type). Read from the compiled model's features.json (see docs/architecture.md).
#include "platform/video/PixelBuffer.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace foundation {
class Json;
}

namespace ml {

struct FeatureDescription {
    enum class Type { image, multiArray };
    // The planes of an image tensor: red, green, blue; blue, green, red; or one grey plane.
    enum class Channels { rgb, bgr, gray };

    std::string name;
    Type type = Type::image;

    // Images. An input takes a pixel buffer of this format ("32ARGB", "32BGRA" or
    // "OneComponent8" in features.json); an output is always given as 32ARGB.
    video::OSType pixelFormat = video::kCVPixelFormatType_32ARGB;
    Channels channels = Channels::rgb;
    double rangeMin = 0;      // tensor value of a 0 byte
    double rangeMax = 255;    // tensor value of a 255 byte
    std::optional<int> width; // fixed size; nothing for a flexible size
    std::optional<int> height;
    std::optional<int> maxWidth; // limits of a flexible size
    std::optional<int> maxHeight;

    // Multi-arrays: one entry per dimension, outermost first; nothing for a flexible dimension.
    std::vector<std::optional<int64_t>> shape;
    std::string dataType = "float32";

    int planeCount() const { return channels == Channels::gray ? 1 : 3; }

    // "32ARGB", "32BGRA", "OneComponent8", or the code as a number for another format.
    static std::string pixelFormatName(video::OSType format);

    // Throws std::invalid_argument naming the first problem.
    [[nodiscard]] static FeatureDescription fromJson(const foundation::Json& json);
};

} // namespace ml
