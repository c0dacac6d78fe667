/*
 * Turns a parent's time into an animation's own time and writes the property's value for it.
 * apply() settles the duration, asks localTime() for the shaped time and passes it to valueAt() as
 * a fraction. If there is no time or no current value, the state is left unchanged.
 */
#include "platform/ui/layers/Animation.h"

#include <cmath>

namespace ui {

double Animation::simpleDuration(double inherited) const {
    if (duration > 0)
        return duration;
    return inherited > 0 ? inherited : defaultDuration;
}

// A reversing animation plays there and back in each repetition: 0.5 s repeated 3 times lasts 3 s.
double Animation::activeDuration(double simple) const {
    double cycle = autoreverses ? 2 * simple : simple;
    return cycle * (repeatCount > 0 ? repeatCount : 1);
}

std::optional<double> Animation::localTime(double parentTime, double simple) const {
    double active = activeDuration(simple);
    double t = parentTime - beginTime;
    bool ended = false;
    if (t < 0) {
        if (fillMode != FillMode::backwards && fillMode != FillMode::both)
            return std::nullopt;
        t = 0;
    } else if (t >= active) {
        if (fillMode != FillMode::forwards && fillMode != FillMode::both)
            return std::nullopt;
        // The time is held at the end, however late the parent's time is.
        t = active, ended = true;
    }
    double cycle = autoreverses ? 2 * simple : simple;
    double within = cycle > 0 ? std::fmod(t, cycle) : 0;
    // At the end the last repetition shows its last moment, not the first of the next one.
    if (ended && within == 0 && t > 0)
        within = cycle;
    // The way back mirrors the way out: with a simple duration of 1, 1.5 becomes 0.5. A held end
    // after whole repetitions becomes 0, the starting value.
    if (autoreverses && within > simple)
        within = 2 * simple - within;
    double fraction = simple > 0 ? within / simple : 1;
    if (timingFunction)
        fraction = timingFunction->evaluate(fraction);
    return fraction * simple;
}

void PropertyAnimation::apply(LayerState& state, double parentTime, double inheritedDuration) const {
    double simple = simpleDuration(inheritedDuration);
    std::optional<double> time = localTime(parentTime, simple);
    if (!time)
        return;
    std::optional<Value> current = state.value(keyPath);
    if (!current)
        return;
    if (std::optional<Value> value = valueAt(simple > 0 ? *time / simple : 1, *current))
        state.setValue(keyPath, *value);
}

} // namespace ui
