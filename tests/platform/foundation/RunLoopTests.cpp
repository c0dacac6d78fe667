/*
 * Tests how the main thread's run loop runs posted tasks and timers, and how it waits, stops and
 * wakes a host. Most cases use a fixture with a manual clock, so a test posts work, then drives it
 * by advancing the clock or running the loop, and can compare firing times exactly. The last two
 * tests run on real time. RunLoop::main() is shared by all of them, so those two reset it first.
 */
#include "platform/foundation/MainQueue.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Timer.h"
#include "support/ManualClockScope.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

using namespace foundation;

namespace {

class RunLoopTest : public ::testing::Test {
protected:
    testsupport::ManualClockScope time;
    std::vector<std::string> events;
    // Cuts the six-decimal text of the time to four characters: 0.1 becomes "0.100000" and is
    // recorded as "@0.10". Two decimals are kept only for times below 10.
    void record(std::string event) { events.push_back(event + "@" + std::to_string(time.now()).substr(0, 4)); }
};

TEST_F(RunLoopTest, TheTestRunsOnTheMainThreadAndWorkersDoNot) {
    EXPECT_TRUE(RunLoop::isMainThread());
    bool onMain = true;
    // The join comes before the read, so the plain bool needs no atomic.
    std::thread([&] { onMain = RunLoop::isMainThread(); }).join();
    EXPECT_FALSE(onMain);
}

// Tasks run in posting order, and a task posted by a task runs after those already queued.
TEST_F(RunLoopTest, MainQueueRunsTasksInPostingOrder) {
    mainQueue().async([&] {
        events.push_back("a");
        mainQueue().async([&] { events.push_back("d"); });
    });
    mainQueue().async([&] { events.push_back("b"); });
    mainQueue().async([&] { events.push_back("c"); });
    EXPECT_TRUE(events.empty()) << "async never runs the task at once";
    // One call also runs "d", which joins the queue only while "a" is running.
    RunLoop::main().runPending();
    EXPECT_EQ(events, (std::vector<std::string>{"a", "b", "c", "d"}));
}

TEST_F(RunLoopTest, TasksPostedFromOtherThreadsRunOnTheMainThreadInEachThreadsOrder) {
    std::vector<int> seen[2];
    std::atomic<int> offMain = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 2; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 500; ++i)
                mainQueue().async([&, t, i] {
                    offMain += !RunLoop::isMainThread();
                    seen[t].push_back(i);
                });
        });
    // Both workers finish posting before the loop runs. How their tasks interleave is left open;
    // only the order within each thread is checked.
    for (auto& thread : threads)
        thread.join();
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return seen[0].size() + seen[1].size() == 1000; }, 10));
    EXPECT_EQ(offMain, 0);
    for (auto& list : seen)
        for (int i = 0; i < 500; ++i)
            ASSERT_EQ(list[i], i);
}

TEST_F(RunLoopTest, AFiveSecondTimerFiresAtFiveSecondsNotBefore) {
    bool fired = false;
    double firedAt = -1;
    // The returned handle is dropped, so the timer has to stay alive without the caller holding
    // it.
    Timer::scheduled(5.0, false, [&](Timer&) {
        fired = true;
        firedAt = time.now();
    });
    time.advance(4.999);
    EXPECT_FALSE(fired);
    time.advance(0.001);
    EXPECT_TRUE(fired);
    EXPECT_DOUBLE_EQ(firedAt, 5.0);

    // One large step fires the timer at its own time, not at the end of the step.
    fired = false;
    // The clock stands at 5.0 here, so the task is due at 6.5, while the step below ends at 15.0.
    mainQueue().asyncAfter(1.5, [&] {
        fired = true;
        firedAt = time.now();
    });
    time.advance(10);
    EXPECT_TRUE(fired);
    EXPECT_DOUBLE_EQ(firedAt, 6.5);
    EXPECT_DOUBLE_EQ(time.now(), 15.0);
}

TEST_F(RunLoopTest, TimersFireInTimeOrderWithinOneStepAndDrainTheQueueBetween) {
    // The latest timer is scheduled first, so the expected order can come only from the fire
    // times. "a-task" carries 0.10 because the queue is drained before the clock moves on to 0.2.
    Timer::scheduled(0.3, false, [&](Timer&) { record("c"); });
    Timer::scheduled(0.1, false, [&](Timer&) {
        record("a");
        mainQueue().async([&] { record("a-task"); });
    });
    Timer::scheduled(0.2, false, [&](Timer&) { record("b"); });
    Timer::scheduled(0.2, false, [&](Timer&) { record("b2"); }); // same time: scheduling order
    time.advance(1);
    EXPECT_EQ(events, (std::vector<std::string>{"a@0.10", "a-task@0.10", "b@0.20", "b2@0.20", "c@0.30"}));
}

TEST_F(RunLoopTest, RepeatingTimerFiresEveryIntervalUntilInvalidated) {
    int count = 0;
    auto timer = Timer::scheduled(1.0, true, [&](Timer& self) {
        record("tick");
        // The third tick, at 3.0, invalidates the timer from inside its own callback. The step
        // runs on to 12.5 without another tick, and no fire date is left.
        if (++count == 3)
            self.invalidate();
    });
    time.advance(2.5);
    EXPECT_EQ(events, (std::vector<std::string>{"tick@1.00", "tick@2.00"}));
    EXPECT_TRUE(timer->isValid());
    time.advance(10);
    EXPECT_EQ(count, 3);
    EXPECT_FALSE(timer->isValid());
    EXPECT_FALSE(RunLoop::main().nextFireDate());
}

TEST_F(RunLoopTest, InvalidatedTimerNeverFiresAndOneShotTimerInvalidatesItself) {
    bool fired = false;
    auto cancelled = Timer::scheduled(1.0, false, [&](Timer&) { fired = true; });
    auto oneShot = Timer::scheduled(1.0, false, [](Timer&) {});
    cancelled->invalidate();
    time.advance(2);
    EXPECT_FALSE(fired);
    EXPECT_FALSE(oneShot->isValid());
}

TEST_F(RunLoopTest, RunUntilStopsWhenTheConditionHoldsOrTheTimeoutPasses) {
    std::atomic<bool> done = false;
    std::thread worker([&] { mainQueue().async([&] { done = true; }); });
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return done.load(); }, 10));
    worker.join();
    // Under the manual clock a timer never falls due by waiting: the real-time timeout ends it.
    bool fired = false;
    Timer::scheduled(0.01, false, [&](Timer&) { fired = true; });
    EXPECT_FALSE(RunLoop::main().runUntil([&] { return fired; }, 0.05));
}

TEST_F(RunLoopTest, RunReturnsAfterStop) {
    // run() blocks this thread, so the stop is queued beforehand and runs as a task inside the
    // loop.
    mainQueue().async([] { RunLoop::main().stop(); });
    RunLoop::main().run();
    SUCCEED();
}

// A host waiting on its own events hears of every kind of new work, from whichever thread brings
// it, and of a stop, which it takes once.
TEST_F(RunLoopTest, AHostIsWokenByTasksTimersAndStops) {
    std::atomic<int> wakes{0};
    RunLoop::main().setWakeHandler([&] { ++wakes; });
    std::thread([] { mainQueue().async([] {}); }).join();
    EXPECT_EQ(wakes, 1);
    Timer::scheduled(1, false, [](Timer&) {});
    EXPECT_EQ(wakes, 2);
    RunLoop::main().stop();
    EXPECT_EQ(wakes, 3);
    EXPECT_TRUE(RunLoop::main().takeStopRequest());
    EXPECT_FALSE(RunLoop::main().takeStopRequest());
    // The handler refers to a local counter, so it must be removed before the test returns.
    RunLoop::main().setWakeHandler(nullptr);
    mainQueue().async([] {});
    EXPECT_EQ(wakes, 3);
}

TEST(RunLoopSystemClockTest, TimersFireOnTheSystemClockWhileTheLoopWaits) {
    RunLoop::main().reset();
    bool fired = false;
    mainQueue().asyncAfter(0.02, [&] { fired = true; });
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return fired; }, 10));
}

// A timer far beyond the steady clock's range leaves the loop waiting, not spinning.
TEST(RunLoopSystemClockTest, AFarTimerLetsTheLoopWait) {
    RunLoop::main().reset();
    // A 64-bit count of nanoseconds ends near 9.2e9 seconds, so this delay cannot be converted to
    // one directly.
    auto far = Timer::scheduled(3.4e38, false, [](Timer&) {});
    RunLoop::main().runOnce(0); // scheduling wakes the loop once
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(RunLoop::main().runOnce(0.05));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(45));
    // Takes the timer out of the shared loop, where it would otherwise stay pending.
    far->invalidate();
}

} // namespace
