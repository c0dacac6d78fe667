#pragma once
// A value that a property can be set to by name (key-value setting) and that an animation moves
// between: nothing, a flag, a number, a text, geometry, a colour, a transform, a font, an image or
// an object. Conversions to and from the C++ types of properties live in ValueTraits.
#include "platform/graphics/Color.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Geometry.h"

#include <memory>
#include <optional>
#include <string>
#include <variant>

namespace ui {

class Image;
class Object;

using Value = std::variant<std::monostate, bool, double, std::string, gfx::Point, gfx::Size, gfx::Rect, gfx::Color,
                           gfx::AffineTransform, gfx::Font, std::shared_ptr<Image>, std::shared_ptr<Object>>;

inline bool isNil(const Value& v) { return std::holds_alternative<std::monostate>(v); }
// A short description for error messages: the kind of value ("number", "colour", ...).
const char* kindOf(const Value& v);

// Values that animations interpolate: numbers, points, sizes, rectangles, colours and transforms
// (a transform is taken apart into translation, rotation and scale, which move separately).
// Nothing when the two values are of different kinds or of a kind that does not interpolate.
[[nodiscard]] std::optional<Value> interpolate(const Value& from, const Value& to, double fraction);
[[nodiscard]] std::optional<Value> add(const Value& a, const Value& b);
[[nodiscard]] std::optional<Value> subtract(const Value& a, const Value& b);

// A transform taken apart: scale first, then rotation (radians), then translation.
struct TransformParts {
    double scaleX = 1, scaleY = 1, rotation = 0, translationX = 0, translationY = 0;
    static TransformParts of(const gfx::AffineTransform& t);
    gfx::AffineTransform transform() const;
};

} // namespace ui
