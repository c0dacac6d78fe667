#pragma once
// The main run loop: it runs the main queue's tasks in the order they were posted and fires the
// timers when their time comes, all on the main thread (the process's first thread). Tasks may
// be posted from any thread; running the loop is for the main thread only.
//
// The application calls run(); tests call runUntil() to wait for work that other threads hand
// back, and move a ManualClock forward to fire timers. The loop measures timers on Clock::now(),
// while runUntil()'s timeout is real time, so a test under a manual clock cannot hang on it.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace foundation {

class Timer;

class RunLoop {
public:
    using Task = std::function<void()>;

    static RunLoop& main();

    // True on the process's main thread.
    static bool isMainThread();
    // Stops the program with a console line naming WHAT when called off the main thread.
    static void requireMainThread(const char* what);

    // Queues TASK to run on the main thread after the tasks posted before it. Any thread.
    void post(Task task);

    // Runs everything that is ready now (queued tasks in order, due timers in time order) until
    // nothing is. A task that keeps posting itself keeps this busy: use runUntil() for that.
    void runPending();
    // Runs the loop until CONDITION holds or TIMEOUTSECONDS of real time have passed; returns
    // whether the condition held. The condition is checked before each pass over the ready work.
    bool runUntil(const std::function<bool()>& condition, double timeoutSeconds);
    // Waits at most MAXWAITSECONDS of real time for work, then runs what is ready; returns
    // whether anything ran. For a host that interleaves its own events with the loop's.
    bool runOnce(double maxWaitSeconds);
    // Runs until stop() is called (from a task or another thread).
    void run();
    void stop();
    // For a host that runs the loop's work itself: whether stop() was called since it last asked.
    bool takeStopRequest();

    // Called whenever work arrives (a task posted, a timer scheduled, a stop), on the thread that
    // brought it, outside the loop's lock. A host that waits on its own events instead of the
    // loop (the desktop window waits on the desktop's) wakes itself from here. Empty: none.
    void setWakeHandler(std::function<void()> handler);

    // The fire date of the earliest scheduled timer, on the clock's time line.
    [[nodiscard]] std::optional<double> nextFireDate() const;
    std::size_t pendingTaskCount() const;

    // Drops every queued task and invalidates every timer: a clean slate between tests.
    void reset();

private:
    friend class Timer;
    RunLoop() = default;

    void schedule(std::shared_ptr<Timer> timer, double fireDate);
    void unschedule(Timer& timer);
    bool runReady();
    bool fireDueTimer(double now);
    void waitForWork(std::chrono::steady_clock::time_point deadline);
    void wakeHost();

    using TimerKey = std::pair<double, std::uint64_t>; // fire date, then scheduling order

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Task> tasks_;
    std::map<TimerKey, std::shared_ptr<Timer>> timers_;
    std::uint64_t nextSequence_ = 0;
    bool stopRequested_ = false;
    bool woken_ = false;
    std::shared_ptr<const std::function<void()>> wakeHandler_;
};

} // namespace foundation
