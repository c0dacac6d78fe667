#pragma once
// The one clock of the process: seconds on a monotonic time line. The application runs on the
// system's monotonic clock; tests install a manual clock and move it forward themselves, so that
// timers, delays and animations (whose media time is this same clock) run in microseconds of real
// time. Read it with Clock::now().
#include <memory>

namespace foundation {

class Clock {
public:
    virtual ~Clock() = default;

    // Seconds since an arbitrary origin; never decreases.
    virtual double time() const = 0;
    // False for a clock that only moves when told to (the manual clock): the run loop then does
    // not wait for a timer to fall due, since no waiting would bring it closer.
    virtual bool advancesByItself() const { return true; }

    // The installed clock (the system clock unless a test installed another one).
    static Clock& current();
    static double now() { return current().time(); }
    // Installs a clock for the whole process; nullptr goes back to the system clock.
    static void install(std::shared_ptr<Clock> clock);
};

// The system's monotonic clock.
class SystemClock final : public Clock {
public:
    double time() const override;
};

} // namespace foundation
