/*
 * Ends tracked animations with one timer set for the earliest end. Tracking, stopping and ending
 * all finish in rearm(), which moves the timer when that end changes. When it fires,
 * endDueAnimations() takes out the due entries, drops finished animations from their layers and
 * reports them.
 */
#include "platform/ui/layers/AnimationScheduler.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Timer.h"
#include "platform/ui/layers/Layer.h"

#include <algorithm>

namespace ui {

AnimationScheduler& AnimationScheduler::shared() {
    static AnimationScheduler scheduler;
    return scheduler;
}

void AnimationScheduler::track(const std::shared_ptr<Layer>& layer, const std::shared_ptr<Animation>& animation,
                               double endTime) {
    entries_.push_back({layer, animation, endTime});
    rearm();
}

void AnimationScheduler::reportStopped(const std::shared_ptr<Animation>& animation, bool finished) {
    std::erase_if(entries_, [&](const Entry& e) { return e.animation == animation; });
    if (animation->didStop)
        foundation::RunLoop::main().post([animation, finished] {
            // The handler is taken out before it is called, so it reports at most once. The
            // captured pointer keeps the animation alive until then.
            if (auto report = std::exchange(animation->didStop, nullptr))
                report(finished);
        });
    rearm();
}

void AnimationScheduler::endDueAnimations(double now) {
    std::vector<Entry> due;
    // Due entries leave the list before any handler runs, so a handler may track or stop
    // animations without disturbing the loop below.
    std::erase_if(entries_, [&](const Entry& e) {
        if (e.endTime > now)
            return false;
        due.push_back(e);
        return true;
    });
    // Handlers run in order of end time, and equal ends keep the order in which they were tracked.
    std::stable_sort(due.begin(), due.end(), [](const Entry& a, const Entry& b) { return a.endTime < b.endTime; });
    for (Entry& e : due) {
        auto layer = e.layer.lock();
        if (layer && e.animation->isRemovedOnCompletion)
            layer->dropFinishedAnimation(e.animation.get());
        // A layer that went away took its animation with it before the end.
        if (auto report = std::exchange(e.animation->didStop, nullptr))
            report(layer != nullptr);
    }
    rearm();
}

std::optional<double> AnimationScheduler::nextEnd() const {
    if (entries_.empty())
        return std::nullopt;
    return std::min_element(entries_.begin(), entries_.end(),
                            [](const Entry& a, const Entry& b) { return a.endTime < b.endTime; })
        ->endTime;
}

void AnimationScheduler::reset() {
    entries_.clear();
    if (timer_)
        timer_->invalidate();
    timer_.reset();
}

void AnimationScheduler::rearm() {
    std::optional<double> end = nextEnd();
    // A waiting timer with the same end is kept, so adding a later animation costs no new timer.
    if (timer_ && timer_->isValid() && end && timerEnd_ == *end)
        return;
    if (timer_)
        timer_->invalidate();
    timer_.reset();
    if (!end)
        return;
    timerEnd_ = *end;
    // An end already past gives a delay of 0.
    double delay = std::max(0.0, *end - foundation::Clock::now());
    double target = *end;
    timer_ = foundation::Timer::scheduled(delay, false, [this, target](foundation::Timer&) {
        // Cleared first, so that rearm() cannot mistake the timer that just fired for one still
        // waiting.
        timer_.reset();
        // The clock may read a hair before the end it was asked for: the end has come all the same.
        endDueAnimations(std::max(foundation::Clock::now(), target));
    });
}

} // namespace ui
