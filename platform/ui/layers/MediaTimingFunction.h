#pragma once
// A timing curve: a cubic Bezier from (0, 0) to (1, 1) through two control points, mapping the
// fraction of an animation's time that has passed to the fraction of its change that is shown.
#include <memory>
#include <optional>
#include <string_view>

namespace ui {

class MediaTimingFunction {
public:
    enum class Name { linear, easeIn, easeOut, easeInEaseOut, defaultCurve };

    MediaTimingFunction(double x1, double y1, double x2, double y2) : x1_(x1), y1_(y1), x2_(x2), y2_(y2) {}
    static MediaTimingFunction named(Name name);
    // "linear", "easeIn", "easeOut", "easeInEaseOut", "default"; nothing for other names.
    [[nodiscard]] static std::optional<MediaTimingFunction> named(std::string_view name);

    // The shown fraction at a time fraction in 0..1 (clamped).
    double evaluate(double t) const;
    double x1() const { return x1_; }
    double y1() const { return y1_; }
    double x2() const { return x2_; }
    double y2() const { return y2_; }

private:
    double x1_, y1_, x2_, y2_;
};

} // namespace ui
