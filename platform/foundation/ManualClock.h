#pragma once
// A clock for tests: it stands still until the test moves it forward. Install it with
// Clock::install(); then, on the main thread, advance() walks time forward to each timer that
// falls due on the way, sets the clock to that timer's own fire date and runs the main loop
// there, so a 5.0 s timer fires when the clock reads 5.0 and never before, and timers fire in
// time order. Tasks already on the main queue run before time moves.
#include "platform/foundation/Clock.h"

#include <atomic>

namespace foundation {

class ManualClock final : public Clock {
public:
    explicit ManualClock(double start = 0) : time_(start) {}

    double time() const override { return time_.load(); }
    bool advancesByItself() const override { return false; }

    // Moves the clock forward by SECONDS (negative values are ignored), firing every timer that
    // falls due on the way and draining the main queue after each. Main thread only. A clock
    // that is not installed only moves its time.
    void advance(double seconds);

private:
    std::atomic<double> time_;
};

} // namespace foundation
