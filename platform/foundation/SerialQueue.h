#pragma once
// A serial queue: one worker thread of its own runs the submitted tasks one at a time, in the
// order they were submitted. Destroying the queue lets the worker finish what was submitted.
//
// At the process's end a queue may still be at work while the exit handlers destroy what its
// tasks use; quitting therefore first stops the queue taking work, then waits until it is idle
// or ends the process without the exit handlers (ProcessExit.h).
#include "platform/foundation/Queue.h"

#include <memory>
#include <string>
#include <thread>

namespace foundation {

class SerialQueue final : public Queue {
public:
    explicit SerialQueue(std::string label, QualityOfService qualityOfService = QualityOfService::unspecified);
    ~SerialQueue() override;
    SerialQueue(const SerialQueue&) = delete;
    SerialQueue& operator=(const SerialQueue&) = delete;

    void async(Task task) override;
    // Runs TASK on the queue after the work submitted before it and waits for it. Called from
    // the queue's own work it runs TASK at once instead of waiting on itself forever.
    void sync(const Task& task);

    // Quitting: from now on async() drops the tasks it is given; the work submitted before still
    // runs. sync() still runs its task, since its caller waits for it.
    void stopTakingWork();
    // True while no task waits or runs. A task counts as done once what it captured is released,
    // since destroying the captures (an image, a buffer) also runs code.
    bool isIdle() const;
    // Waits at most TIMEOUTSECONDS of real time until the queue is idle; returns whether it is.
    bool waitUntilIdle(double timeoutSeconds);

    std::string_view label() const override { return label_; }
    QualityOfService qualityOfService() const { return qualityOfService_; }
    bool isCurrent() const override;

private:
    struct State;
    void submit(Task task, bool evenWhenStopped);
    static void work(std::shared_ptr<State> state, std::string label, QualityOfService qualityOfService);

    std::string label_;
    QualityOfService qualityOfService_;
    std::shared_ptr<State> state_;
    std::thread worker_;
};

} // namespace foundation
