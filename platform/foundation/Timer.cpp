/*
 * Schedules timers on the main run loop and runs their blocks; the loop's mutex guards the fire
 * date, while an atomic flag decides whether a timer still fires.
 */
#include "platform/foundation/Timer.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"

#include <algorithm>

namespace foundation {

Timer::Timer(double interval, bool repeats, Block block)
    : interval_(repeats ? std::max(interval, 0.0001) : std::max(interval, 0.0)), repeats_(repeats),
      block_(std::move(block)) {}

std::shared_ptr<Timer> Timer::scheduled(double interval, bool repeats, Block block) {
    auto timer = std::make_shared<Timer>(interval, repeats, std::move(block));
    RunLoop::main().schedule(timer, Clock::now() + timer->interval_);
    return timer;
}

void Timer::invalidate() {
    if (valid_.exchange(false))
        RunLoop::main().unschedule(*this);
}

double Timer::fireDate() const {
    std::lock_guard lock(RunLoop::main().mutex_);
    return fireDate_;
}

void Timer::fire() {
    if (!valid_.load())
        return;
    // Invalidated first, so a one-shot block that calls fire() again returns at the check above.
    if (!repeats_)
        invalidate();
    block_(*this);
}

} // namespace foundation
