#pragma once
// The main queue: work that runs on the main thread, driven by the main run loop.
//   foundation::mainQueue().async([] { ... });
//   foundation::mainQueue().asyncAfter(1.5, [] { ... });
#include "platform/foundation/Queue.h"

namespace foundation {

class MainQueue final : public Queue {
public:
    void async(Task task) override;
    // Runs TASK on the main thread once DELAYSECONDS have passed on the clock.
    void asyncAfter(double delaySeconds, Task task);
    std::string_view label() const override { return "main"; }
    bool isCurrent() const override;
};

MainQueue& mainQueue();

} // namespace foundation
