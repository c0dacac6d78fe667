#pragma once
// Installs a manual clock at time 0 for as long as it lives, with an empty main loop; puts the
// system clock back and empties the loop again at the end. Move time with advance(): timers
// that fall due fire on the calling (main) thread at their own time.
#include "platform/foundation/Clock.h"
#include "platform/foundation/ManualClock.h"
#include "platform/foundation/RunLoop.h"

#include <memory>

namespace testsupport {

class ManualClockScope {
public:
    [[nodiscard]] ManualClockScope() : clock_(std::make_shared<foundation::ManualClock>()) {
        foundation::RunLoop::main().reset();
        foundation::Clock::install(clock_);
    }
    ~ManualClockScope() {
        foundation::RunLoop::main().reset();
        foundation::Clock::install(nullptr);
    }
    ManualClockScope(const ManualClockScope&) = delete;
    ManualClockScope& operator=(const ManualClockScope&) = delete;

    void advance(double seconds) { clock_->advance(seconds); }
    double now() const { return clock_->time(); }
    foundation::ManualClock& clock() { return *clock_; }

private:
    std::shared_ptr<foundation::ManualClock> clock_;
};

} // namespace testsupport
