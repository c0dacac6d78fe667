#pragma once
// Ends animations on time. Every animation added to a layer with a finite active time is tracked
// here; one timer on the main run loop wakes at the earliest end, removes the animations that are
// removed on completion and reports every ended animation through its didStop(true). Animations
// replaced or removed early report didStop(false) on the main run loop. Main thread only.
#include <memory>
#include <optional>
#include <vector>

namespace foundation {
class Timer;
}

namespace ui {

class Animation;
class Layer;

class AnimationScheduler {
public:
    static AnimationScheduler& shared();

    void track(const std::shared_ptr<Layer>& layer, const std::shared_ptr<Animation>& animation, double endTime);
    // Reports an animation that stopped before its end (posted to the main run loop).
    void reportStopped(const std::shared_ptr<Animation>& animation, bool finished);
    // Ends every tracked animation whose end has come (the timer calls this).
    void endDueAnimations(double now);
    // The end time that the timer waits for, if any.
    [[nodiscard]] std::optional<double> nextEnd() const;
    // Forgets every tracked animation without reporting it: a clean slate between tests.
    void reset();

private:
    struct Entry {
        std::weak_ptr<Layer> layer;
        std::shared_ptr<Animation> animation;
        double endTime;
    };
    void rearm();

    std::vector<Entry> entries_;
    std::shared_ptr<foundation::Timer> timer_;
    double timerEnd_ = 0;
};

} // namespace ui
