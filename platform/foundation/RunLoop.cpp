/*
 * Runs posted tasks and due timers on the main thread and sleeps in between. post(), schedule()
 * and stop() change the shared state under mutex_, then signal wake_ and call the host's wake
 * handler. runPending(), runUntil(), runOnce() and run() all work through runReady(), which calls
 * tasks and timer blocks with the mutex released, so these may post, schedule or run the loop
 * again. Timers are kept ordered by fire date, so the first entry is the next one due.
 */
#include "platform/foundation/RunLoop.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/Timer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace foundation {

RunLoop& RunLoop::main() {
    static RunLoop* loop = new RunLoop; // lives until the process ends, past static destructors
    return *loop;
}

// On Linux the first thread's id equals the process id.
bool RunLoop::isMainThread() { return gettid() == getpid(); }

void RunLoop::requireMainThread(const char* what) {
    if (isMainThread())
        return;
    Console::print(std::string(what) + " must be called on the main thread");
    std::abort();
}

void RunLoop::post(Task task) {
    {
        std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
    }
    wake_.notify_all();
    wakeHost();
}

void RunLoop::setWakeHandler(std::function<void()> handler) {
    std::lock_guard lock(mutex_);
    wakeHandler_ = handler ? std::make_shared<const std::function<void()>>(std::move(handler)) : nullptr;
}

// The handler is copied under the lock and called outside it, so it may call back into the loop,
// and setWakeHandler() can replace it meanwhile without destroying the function being run.
void RunLoop::wakeHost() {
    std::shared_ptr<const std::function<void()>> handler;
    {
        std::lock_guard lock(mutex_);
        handler = wakeHandler_;
    }
    if (handler)
        (*handler)();
}

void RunLoop::runPending() {
    requireMainThread("RunLoop::runPending");
    // Passes repeat until one finds nothing, so work posted by a task runs before this returns.
    while (runReady()) {
    }
}

bool RunLoop::runUntil(const std::function<bool()>& condition, double timeoutSeconds) {
    requireMainThread("RunLoop::runUntil");
    // Measured on the steady clock, not on Clock, so the timeout also ends while a manual clock
    // stands still.
    const auto deadline = std::chrono::steady_clock::now()
                        + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                              std::chrono::duration<double>(timeoutSeconds > 0 ? timeoutSeconds : 0));
    for (;;) {
        if (condition())
            return true;
        if (runReady())
            continue;
        // Looked at only after a pass that ran nothing, so a zero timeout still runs the work that
        // is ready.
        if (std::chrono::steady_clock::now() >= deadline)
            return condition();
        waitForWork(deadline);
    }
}

bool RunLoop::runOnce(double maxWaitSeconds) {
    requireMainThread("RunLoop::runOnce");
    if (runReady())
        return true;
    waitForWork(std::chrono::steady_clock::now()
                + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                    std::chrono::duration<double>(maxWaitSeconds > 0 ? maxWaitSeconds : 0)));
    return runReady();
}

void RunLoop::run() {
    requireMainThread("RunLoop::run");
    {
        std::lock_guard lock(mutex_);
        // A stop requested before run() began is forgotten.
        stopRequested_ = false;
    }
    for (;;) {
        runReady();
        {
            // Tested after each pass and before the wait. A stop that arrives after this test is
            // not missed, since the wait checks the flag too.
            std::lock_guard lock(mutex_);
            if (stopRequested_) {
                stopRequested_ = false;
                return;
            }
        }
        waitForWork(std::chrono::steady_clock::time_point::max());
    }
}

void RunLoop::stop() {
    {
        std::lock_guard lock(mutex_);
        stopRequested_ = true;
    }
    wake_.notify_all();
    wakeHost();
}

bool RunLoop::takeStopRequest() {
    std::lock_guard lock(mutex_);
    // Read and cleared in one step, so a request is taken only once.
    return std::exchange(stopRequested_, false);
}

std::optional<double> RunLoop::nextFireDate() const {
    std::lock_guard lock(mutex_);
    if (timers_.empty())
        return std::nullopt;
    return timers_.begin()->first.first;
}

std::size_t RunLoop::pendingTaskCount() const {
    std::lock_guard lock(mutex_);
    return tasks_.size();
}

void RunLoop::reset() {
    std::deque<Task> dropped;
    std::map<TimerKey, std::shared_ptr<Timer>> droppedTimers;
    {
        std::lock_guard lock(mutex_);
        dropped.swap(tasks_);
        droppedTimers.swap(timers_);
        stopRequested_ = false;
        woken_ = false;
    }
    // Anyone still holding one of these timers then sees it as invalid.
    for (auto& [key, timer] : droppedTimers)
        timer->valid_.store(false);
    // The tasks and timers are destroyed here, outside the lock: their captures may post.
}

void RunLoop::schedule(std::shared_ptr<Timer> timer, double fireDate) {
    {
        std::lock_guard lock(mutex_);
        timer->fireDate_ = fireDate;
        // The sequence number keeps the keys distinct, so two timers with the same fire date both
        // fit in the map.
        timer->sequence_ = nextSequence_++;
        timers_.emplace(TimerKey{fireDate, timer->sequence_}, std::move(timer));
        // The wait's condition does not look at timers_. Without this flag a sleeping loop would
        // keep to its old deadline even if the new timer is due sooner.
        woken_ = true;
    }
    wake_.notify_all();
    wakeHost();
}

void RunLoop::unschedule(Timer& timer) {
    std::shared_ptr<Timer> removed; // released outside the lock
    std::lock_guard lock(mutex_);
    auto found = timers_.find(TimerKey{timer.fireDate_, timer.sequence_});
    // A timer that has already fired keeps its old key, so finding no entry is normal and changes
    // nothing.
    if (found != timers_.end() && found->second.get() == &timer) {
        removed = std::move(found->second);
        timers_.erase(found);
    }
}

// One pass: the tasks queued when it starts, one at a time (so a nested loop keeps the order),
// then the timers due at the pass's start, earliest first.
bool RunLoop::runReady() {
    bool ran = false;
    std::size_t count;
    {
        std::lock_guard lock(mutex_);
        // Fixed at the start, so tasks that post more tasks cannot keep the timers from their
        // turn.
        count = tasks_.size();
    }
    for (std::size_t i = 0; i < count; ++i) {
        Task task;
        {
            std::lock_guard lock(mutex_);
            // A nested loop run by one of the tasks may have taken the rest.
            if (tasks_.empty())
                break;
            task = std::move(tasks_.front());
            tasks_.pop_front();
        }
        task();
        ran = true;
    }
    // Read once, after the tasks: a timer that came due while they ran fires in this pass, and a
    // repeating one, moved past this moment, fires only once in it.
    const double now = Clock::now();
    while (fireDueTimer(now))
        ran = true;
    return ran;
}

// Takes the earliest due timer off the map and fires it. True means an entry was taken, even one
// found invalidated, so the caller goes on to the next; false means none is due.
bool RunLoop::fireDueTimer(double now) {
    std::shared_ptr<Timer> timer;
    {
        std::lock_guard lock(mutex_);
        if (timers_.empty() || timers_.begin()->first.first > now)
            return false;
        timer = std::move(timers_.begin()->second);
        timers_.erase(timers_.begin());
        // Put back before its block runs, so a loop nested in the block can fire it again.
        if (timer->repeats_ && timer->valid_.load()) {
            // The next fire date keeps the timer's rhythm; fire dates missed while the loop was
            // busy are skipped, not fired in a burst.
            double next = timer->fireDate_ + timer->interval_;
            // With an interval of 2, a fire date of 10 and NOW at 15, NEXT is 12 and moves on by 2
            // intervals to 16. The small term matters when NOW falls on a beat: at 14 the result
            // is again 16, not 14.
            if (next <= now)
                next += std::ceil((now - next) / timer->interval_ + 1e-9) * timer->interval_;
            // Rounding can still leave the date at or before NOW, and the caller's loop would then
            // take the same timer again.
            if (next <= now)
                next = now + timer->interval_;
            timer->fireDate_ = next;
            timer->sequence_ = nextSequence_++;
            timers_.emplace(TimerKey{next, timer->sequence_}, timer);
        }
    }
    // Invalidated from another thread while it was being taken: it does not fire.
    if (timer->repeats_ ? !timer->valid_.load() : !timer->valid_.exchange(false))
        return true;
    // The local pointer keeps the timer alive during the call. A one-shot timer is already marked
    // invalid by now.
    timer->block_(*timer);
    return true;
}

void RunLoop::waitForWork(std::chrono::steady_clock::time_point deadline) {
    std::unique_lock lock(mutex_);
    auto until = deadline;
    // On a clock that only moves when told to, sleeping brings no timer closer, so timers then set
    // no limit to the wait.
    if (!timers_.empty() && Clock::current().advancesByItself()) {
        // A timer beyond a day (an animation that loops "without end") is waited for a day at a
        // time: its distance in the steady clock's ticks could overflow and wake the loop at once.
        const double seconds = std::min(timers_.begin()->first.first - Clock::now(), 86400.0);
        const auto timerDue = std::chrono::steady_clock::now()
                            + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                  std::chrono::duration<double>(seconds > 0 ? seconds : 0));
        until = std::min(until, timerDue);
    }
    // The condition is tested before sleeping, so work posted since the last pass ends the wait at
    // once.
    wake_.wait_until(lock, until, [&] { return !tasks_.empty() || woken_ || stopRequested_; });
    woken_ = false;
}

} // namespace foundation
