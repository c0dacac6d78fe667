/*
 * Passes tasks to the main run loop, posted directly by async or wrapped in a timer callback by
 * asyncAfter; the shared queue object is built on first use.
 */
#include "platform/foundation/MainQueue.h"

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Timer.h"

namespace foundation {

void MainQueue::async(Task task) { RunLoop::main().post(std::move(task)); }

void MainQueue::asyncAfter(double delaySeconds, Task task) {
    Timer::scheduled(delaySeconds, false, [task = std::move(task)](Timer&) { task(); });
}

bool MainQueue::isCurrent() const { return RunLoop::isMainThread(); }

MainQueue& mainQueue() {
    static MainQueue queue;
    return queue;
}

} // namespace foundation
