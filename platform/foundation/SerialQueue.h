#pragma once
// A serial queue: one worker thread of its own runs the submitted tasks one at a time, in the
// order they were submitted. Destroying the queue lets the worker finish what was submitted.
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

    std::string_view label() const override { return label_; }
    QualityOfService qualityOfService() const { return qualityOfService_; }
    bool isCurrent() const override;

private:
    struct State;
    static void work(std::shared_ptr<State> state, std::string label, QualityOfService qualityOfService);

    std::string label_;
    QualityOfService qualityOfService_;
    std::shared_ptr<State> state_;
    std::thread worker_;
};

} // namespace foundation
