#pragma once
// Layer animations: descriptions of how a property moves over time, evaluated against the media
// clock (foundation::Clock, the process's one clock). An animation added to a layer is copied,
// so one description can serve several layers with different begin times.
//
// Timing. An animation's simple duration is `duration` (at the top level 0 means 0.25 s; inside a
// group 0 means the group's duration). It plays `repeatCount` times (0 means once; fractions and
// infinity are allowed), each time shaped by `timingFunction`, starting at `beginTime` on its
// parent's time line: the media clock for an animation on a layer (0 means "when added"), the
// group's own time for an animation inside a group. Outside its active time it shows nothing,
// unless its fill mode holds the first value before (backwards) or the last value after
// (forwards). A group clips its children to its own active time. An animation removed on
// completion leaves the layer when its active time ends.
#include "platform/ui/layers/LayerState.h"
#include "platform/ui/layers/MediaTimingFunction.h"

#include <functional>
#include <limits>
#include <memory>
#include <optional>

namespace ui {

enum class FillMode { removed, forwards, backwards, both };

class Animation {
public:
    static constexpr double defaultDuration = 0.25;
    static constexpr double infinity = std::numeric_limits<double>::infinity();

    virtual ~Animation() = default;
    virtual std::shared_ptr<Animation> copy() const = 0;

    double beginTime = 0;
    double duration = 0;
    double repeatCount = 0;
    bool autoreverses = false;
    FillMode fillMode = FillMode::removed;
    bool isRemovedOnCompletion = true;
    std::optional<MediaTimingFunction> timingFunction;
    // Called once when the animation stops: finished is true when its active time ran out, false
    // when it was removed or replaced before that. Runs on the main run loop.
    std::function<void(bool finished)> didStop;
    // Set by view animations made without allowing user interaction: the layer's view takes no
    // touches while this runs.
    bool blocksUserInteraction = false;

    // Timing helpers (also for the renderer and tests).
    double simpleDuration(double inherited) const;
    // All repetitions; infinite for an endless repeat.
    double activeDuration(double simple) const;
    // The animation's own time, curve applied, at a time of its parent's time line; nothing when
    // it shows nothing then.
    [[nodiscard]] std::optional<double> localTime(double parentTime, double simple) const;

    // Writes the animation's effect at a parent time into the state.
    virtual void apply(LayerState& state, double parentTime, double inheritedDuration) const = 0;
};

// An animation of one property, named by its key path ("opacity", "transform.scale").
class PropertyAnimation : public Animation {
public:
    std::string keyPath;

    void apply(LayerState& state, double parentTime, double inheritedDuration) const override;

protected:
    explicit PropertyAnimation(std::string keyPath) : keyPath(std::move(keyPath)) {}
    // The value at a fraction (0..1) of the simple duration; `current` is the property's value
    // before this animation applies.
    [[nodiscard]] virtual std::optional<Value> valueAt(double fraction, const Value& current) const = 0;
};

} // namespace ui
