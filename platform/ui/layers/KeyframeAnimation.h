#pragma once
// An animation through a list of values, or along a path for a point property ("position").
// Key times (fractions of the duration, one per value, ascending from 0) say when each value is
// reached; without them the values are spread evenly. Between two values the change follows the
// segment's own timing function (one per segment, n - 1 for n values). Before the first key time
// the first value holds; after the last one the last value holds. Along a path the point moves at
// an even speed over the path's length.
#include "platform/graphics/BezierPath.h"
#include "platform/ui/layers/Animation.h"

#include <vector>

namespace ui {

class KeyframeAnimation : public PropertyAnimation {
public:
    enum class CalculationMode { linear, discrete };

    explicit KeyframeAnimation(std::string keyPath) : PropertyAnimation(std::move(keyPath)) {}
    [[nodiscard]] static std::shared_ptr<KeyframeAnimation> make(std::string keyPath) {
        return std::make_shared<KeyframeAnimation>(std::move(keyPath));
    }

    std::vector<Value> values;
    std::vector<double> keyTimes;
    std::vector<MediaTimingFunction> timingFunctions;
    std::optional<gfx::BezierPath> path;
    CalculationMode calculationMode = CalculationMode::linear;

    std::shared_ptr<Animation> copy() const override { return std::make_shared<KeyframeAnimation>(*this); }

protected:
    [[nodiscard]] std::optional<Value> valueAt(double fraction, const Value& current) const override;
};

} // namespace ui
