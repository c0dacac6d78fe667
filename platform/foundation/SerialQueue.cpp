#include "platform/foundation/SerialQueue.h"

#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

namespace foundation {

struct SerialQueue::State {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Task> tasks;
    bool stopping = false;
};

namespace {
// The queue whose worker is the calling thread.
thread_local const void* currentQueueState = nullptr;

int niceness(QualityOfService qualityOfService) {
    switch (qualityOfService) {
    case QualityOfService::utility: return 5;
    case QualityOfService::background: return 10;
    default: return 0; // raising priority above normal needs privileges we do not ask for
    }
}
} // namespace

SerialQueue::SerialQueue(std::string label, QualityOfService qualityOfService)
    : label_(std::move(label)), qualityOfService_(qualityOfService), state_(std::make_shared<State>()),
      worker_(&SerialQueue::work, state_, label_, qualityOfService) {}

SerialQueue::~SerialQueue() {
    {
        std::lock_guard lock(state_->mutex);
        state_->stopping = true;
    }
    state_->wake.notify_all();
    // Released by its own work: the worker holds the state and finishes on its own.
    if (worker_.get_id() == std::this_thread::get_id())
        worker_.detach();
    else
        worker_.join();
}

void SerialQueue::async(Task task) {
    {
        std::lock_guard lock(state_->mutex);
        state_->tasks.push_back(std::move(task));
    }
    state_->wake.notify_one();
}

void SerialQueue::sync(const Task& task) {
    if (isCurrent()) {
        task();
        return;
    }
    std::promise<void> done;
    async([&] {
        task();
        done.set_value();
    });
    done.get_future().wait();
}

bool SerialQueue::isCurrent() const { return currentQueueState == state_.get(); }

void SerialQueue::work(std::shared_ptr<State> state, std::string label, QualityOfService qualityOfService) {
    currentQueueState = state.get();
    pthread_setname_np(pthread_self(), label.substr(0, 15).c_str()); // the kernel keeps 15 characters
    if (int nice = niceness(qualityOfService))
        setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), nice);
    for (;;) {
        Task task;
        {
            std::unique_lock lock(state->mutex);
            state->wake.wait(lock, [&] { return state->stopping || !state->tasks.empty(); });
            if (state->tasks.empty())
                return; // stopping, and everything submitted has run
            task = std::move(state->tasks.front());
            state->tasks.pop_front();
        }
        task();
    }
}

} // namespace foundation
