#pragma once
// The animatable properties of a layer, as one value: the model values a layer holds, and the
// presentation at a moment (model values with the running animations applied). Properties are
// reachable by key path, the names animations use: "position", "opacity", "transform.scale",
// "transform.rotation", "strokeEnd", ... (see keyPaths()).
#include "platform/ui/objects/Value.h"

#include <optional>
#include <string_view>
#include <vector>

namespace ui {

struct LayerState {
    gfx::Rect bounds;
    gfx::Point position;
    gfx::Point anchorPoint{0.5, 0.5};
    gfx::AffineTransform transform;
    gfx::AffineTransform sublayerTransform;
    double opacity = 1;
    std::optional<gfx::Color> backgroundColor;
    double cornerRadius = 0;
    double borderWidth = 0;
    std::optional<gfx::Color> borderColor = gfx::Color::black();
    // Shape layers only.
    std::optional<gfx::Color> fillColor = gfx::Color::black();
    std::optional<gfx::Color> strokeColor;
    double lineWidth = 1;
    double strokeStart = 0;
    double strokeEnd = 1;

    // The value at a key path (no colour reads as clear), or nothing for an unknown key path.
    [[nodiscard]] std::optional<Value> value(std::string_view keyPath) const;
    // Sets the value at a key path; false for an unknown key path or a value of the wrong kind.
    bool setValue(std::string_view keyPath, const Value& value);

    static const std::vector<std::string_view>& keyPaths();

    // The frame in the superlayer's coordinates: the bounds around the anchor point, transformed
    // and moved to the position (the bounding box when the transform rotates).
    gfx::Rect frame() const;
    // Maps this layer's own coordinates into its superlayer's.
    gfx::AffineTransform transformToSuperlayer() const;

    friend bool operator==(const LayerState&, const LayerState&) = default;
};

} // namespace ui
