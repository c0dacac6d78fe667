#pragma once
// A timer on the main run loop: its block runs on the main thread once the clock reaches its
// fire date, once or every INTERVAL seconds. The run loop keeps a scheduled timer alive until
// it is invalidated (a one-shot timer invalidates itself when it fires); keep the returned
// pointer only to invalidate it or read its state.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

namespace foundation {

class Timer : public std::enable_shared_from_this<Timer> {
public:
    using Block = std::function<void(Timer&)>;

    // Schedules a timer that fires INTERVAL seconds from now (and then every INTERVAL seconds
    // when REPEATS). Any thread. A repeating interval is at least 0.1 ms.
    static std::shared_ptr<Timer> scheduled(double interval, bool repeats, Block block);

    // Stops the timer for good; it does not fire again. Any thread.
    void invalidate();
    bool isValid() const { return valid_.load(); }

    double interval() const { return interval_; }
    bool repeats() const { return repeats_; }
    // When the timer fires next, on the clock's time line.
    double fireDate() const;

    // Runs the block now, without changing the schedule; a one-shot timer is then invalidated.
    void fire();

    // Not for direct use: scheduled() makes timers.
    Timer(double interval, bool repeats, Block block);

private:
    friend class RunLoop;
    double interval_;
    bool repeats_;
    Block block_;
    std::atomic<bool> valid_{true};
    // Guarded by the run loop's mutex.
    double fireDate_ = 0;
    std::uint64_t sequence_ = 0;
};

} // namespace foundation
