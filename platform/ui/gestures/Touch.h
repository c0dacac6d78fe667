#pragma once
// One finger (or the mouse) on the screen: where it is in window coordinates, where it was, its
// phase and the view it started on. Touches are made by the window from input events, or by tests.
#include "platform/graphics/Geometry.h"

#include <memory>
#include <vector>

namespace ui {

class View;

class Touch {
public:
    enum class Phase { began, moved, stationary, ended, cancelled };

    Touch(gfx::Point windowLocation, std::weak_ptr<View> view, double timestamp, int tapCount = 1)
        : location_(windowLocation), previous_(windowLocation), view_(std::move(view)), timestamp_(timestamp),
          tapCount_(tapCount) {}

    Phase phase() const { return phase_; }
    std::shared_ptr<View> view() const { return view_.lock(); }
    int tapCount() const { return tapCount_; }
    double timestamp() const { return timestamp_; }

    // The location in a view's coordinates; in window coordinates for no view.
    gfx::Point location(const View* in) const;
    gfx::Point previousLocation(const View* in) const;

    // Moves the touch on (the window does this as input arrives).
    void update(Phase phase, gfx::Point windowLocation, double timestamp);

private:
    Phase phase_ = Phase::began;
    gfx::Point location_;
    gfx::Point previous_;
    std::weak_ptr<View> view_;
    double timestamp_;
    int tapCount_;
};

using Touches = std::vector<std::shared_ptr<Touch>>;

// The event that carries touches to responders.
struct Event {
    double timestamp = 0;
    Touches allTouches;
};

} // namespace ui
