/*
 * Runs submitted tasks one at a time on a worker thread. The queue and its worker share one State
 * through shared pointers, so the worker can outlive the queue object. async(), and sync() from
 * another thread, go through submit(), which appends under the mutex and signals wake; work()
 * takes from the front, runs the task outside the lock and signals idle once nothing is left.
 */
#include "platform/foundation/SerialQueue.h"

#include <algorithm>
#include <chrono>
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
    std::condition_variable idle;
    std::deque<Task> tasks;
    bool running = false; // a task, or the release of its captures, is under way
    bool takingWork = true;
    bool stopping = false;

    bool idleNow() const { return !running && tasks.empty(); } // under the mutex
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

// The worker starts inside the initializer list, and it gets its own copies of the label and the
// state pointer, so it reads nothing of the half-built queue object.
SerialQueue::SerialQueue(std::string label, QualityOfService qualityOfService)
    : label_(std::move(label)), qualityOfService_(qualityOfService), state_(std::make_shared<State>()),
      worker_(&SerialQueue::work, state_, label_, qualityOfService) {}

SerialQueue::~SerialQueue() {
    {
        std::lock_guard lock(state_->mutex);
        // Set under the mutex, so the worker cannot test its wait condition just before the change
        // and then sleep through the signal.
        state_->stopping = true;
    }
    state_->wake.notify_all();
    // Released by its own work: the worker holds the state and finishes on its own.
    if (worker_.get_id() == std::this_thread::get_id())
        worker_.detach();
    else
        worker_.join();
}

void SerialQueue::async(Task task) { submit(std::move(task), false); }

void SerialQueue::submit(Task task, bool evenWhenStopped) {
    {
        std::lock_guard lock(state_->mutex);
        if (!state_->takingWork && !evenWhenStopped)
            return; // dropped outside the lock, with what it captured
        state_->tasks.push_back(std::move(task));
    }
    state_->wake.notify_one();
}

void SerialQueue::stopTakingWork() {
    std::lock_guard lock(state_->mutex);
    state_->takingWork = false;
}

bool SerialQueue::isIdle() const {
    std::lock_guard lock(state_->mutex);
    return state_->idleNow();
}

bool SerialQueue::waitUntilIdle(double timeoutSeconds) {
    std::unique_lock lock(state_->mutex);
    return state_->idle.wait_for(lock, std::chrono::duration<double>(std::max(0.0, timeoutSeconds)),
                                 [&] { return state_->idleNow(); });
}

void SerialQueue::sync(const Task& task) {
    if (isCurrent()) {
        task();
        return;
    }
    std::promise<void> done;
    // The lambda refers to this frame's locals, which stay alive because the caller waits below.
    // Passing true matters after stopTakingWork(): a dropped task would never fulfil the promise,
    // and the wait would not end.
    submit(
        [&] {
            task();
            done.set_value();
        },
        true);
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
            state->running = true;
        }
        task();
        // Releases the captures while running is still true and the mutex is free: their
        // destructors may call async() on this queue, which would deadlock under the lock.
        task = nullptr;
        {
            std::lock_guard lock(state->mutex);
            state->running = false;
            if (state->tasks.empty())
                state->idle.notify_all();
        }
    }
}

} // namespace foundation
