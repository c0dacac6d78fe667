#include "platform/foundation/ManualClock.h"

#include "platform/foundation/RunLoop.h"

namespace foundation {

void ManualClock::advance(double seconds) {
    RunLoop::requireMainThread("ManualClock::advance");
    const double target = time_.load() + (seconds > 0 ? seconds : 0);
    if (&Clock::current() != this) {
        // Not the process's clock: no timer runs on it, so there is nothing to fire.
        time_.store(target);
        return;
    }
    RunLoop& loop = RunLoop::main();
    loop.runPending();
    while (auto next = loop.nextFireDate()) {
        if (*next > target)
            break;
        if (*next > time_.load())
            time_.store(*next);
        loop.runPending();
    }
    time_.store(target);
    loop.runPending();
}

} // namespace foundation
