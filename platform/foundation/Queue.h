#pragma once
// A queue that runs submitted work in order: the main queue (MainQueue.h) or a serial queue
// with a worker thread of its own (SerialQueue.h).
#include <functional>
#include <string_view>

namespace foundation {

// How urgent a queue's work is to the user; the worker thread's scheduling priority follows
// it (utility and background work gives way to everything else).
enum class QualityOfService { userInteractive, userInitiated, defaultLevel, utility, background, unspecified };

class Queue {
public:
    using Task = std::function<void()>;

    virtual ~Queue() = default;
    // Runs TASK later, after the work submitted before it, and returns at once. Any thread.
    virtual void async(Task task) = 0;
    virtual std::string_view label() const = 0;
    // True when the calling code runs on this queue.
    virtual bool isCurrent() const = 0;
};

} // namespace foundation
