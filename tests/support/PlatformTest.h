#pragma once
// The usual fixture for tests that touch the run loop, time or user data: a manual clock at 0,
// an empty main loop and a fresh temporary home, all undone afterwards.
//   advance(5.0)                        moves time, firing timers on the way
//   runUntil([&] { return done; })      runs the main loop until work from other threads is in
#include "support/ManualClockScope.h"
#include "support/TemporaryHome.h"

#include "platform/foundation/RunLoop.h"

#include <gtest/gtest.h>

#include <functional>

namespace testsupport {

class PlatformTest : public ::testing::Test {
protected:
    void advance(double seconds) { time.advance(seconds); }
    // Real seconds before giving up; generous, since sanitizer builds run slowly.
    bool runUntil(const std::function<bool()>& condition, double timeoutSeconds = 30) {
        return foundation::RunLoop::main().runUntil(condition, timeoutSeconds);
    }
    void runPending() { foundation::RunLoop::main().runPending(); }

    TemporaryHome home;
    ManualClockScope time;
};

} // namespace testsupport
