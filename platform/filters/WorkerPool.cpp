/*
 * Runs a job's calls on several threads, which draw indices from a shared counter. parallelFor
 * queues the job, works on it too and then waits until all calls have finished, so a job completes
 * even when no pool thread is free. Pool threads loop in work(), joining the job at the front of
 * the queue.
 */
#include "platform/filters/WorkerPool.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

namespace filters {

struct WorkerPool::Job {
    const std::function<void(int)>* body;
    int count;
    int helpersWanted; // pool threads that may join
    int helpersJoined = 0;
    std::atomic<int> next{0};
    std::atomic<int> finished{0};
    std::mutex mutex;
    std::condition_variable allFinished;

    // Takes tasks until none is left.
    void runTasks() {
        // Each thread stops on drawing an index of count or more, so next ends up past count.
        for (int i = next++; i < count; i = next++) {
            (*body)(i);
            if (++finished == count) {
                // Without the lock, the notification could fall between the waiter's check and its
                // sleep and be lost.
                std::lock_guard lock(mutex);
                allFinished.notify_all();
            }
        }
    }
};

struct WorkerPool::State {
    std::mutex mutex;
    std::condition_variable jobWaiting;
    std::deque<std::shared_ptr<Job>> jobs;
};

WorkerPool& WorkerPool::shared() {
    // Never destroyed: its threads wait on it until the process ends.
    static WorkerPool* pool = new WorkerPool;
    return *pool;
}

// hardware_concurrency may return 0; the pool then has no threads and callers do all the work.
WorkerPool::WorkerPool() : workers_(std::max(1, int(std::thread::hardware_concurrency())) - 1), state_(new State) {
    for (int i = 0; i < workers_; ++i)
        std::thread([this] { work(); }).detach();
}

void WorkerPool::work() {
    for (;;) {
        std::shared_ptr<Job> job;
        {
            std::unique_lock lock(state_->mutex);
            state_->jobWaiting.wait(lock, [&] { return !state_->jobs.empty(); });
            job = state_->jobs.front();
            // The helper that takes the last place removes the job, so later ones go to the next.
            if (++job->helpersJoined >= job->helpersWanted)
                state_->jobs.pop_front();
        }
        job->runTasks();
    }
}

void WorkerPool::parallelFor(int count, int threads, const std::function<void(int)>& body) {
    if (count <= 0)
        return;
    // Shared ownership lets a late helper still read the counter after this call has returned; it
    // finds no index left and so never touches body, which is gone by then.
    auto job = std::make_shared<Job>();
    job->body = &body;
    job->count = count;
    // With 3 tasks, 8 threads and 7 workers this is 2, as the caller takes a share.
    job->helpersWanted = std::min({threads - 1, workers_, count - 1});
    if (job->helpersWanted > 0) {
        std::lock_guard lock(state_->mutex);
        state_->jobs.push_back(job);
        state_->jobWaiting.notify_all();
    }
    job->runTasks();
    {
        std::unique_lock lock(job->mutex);
        job->allFinished.wait(lock, [&] { return job->finished == count; });
    }
    if (job->helpersWanted > 0) {
        // Helpers that never came need not come any more.
        std::lock_guard lock(state_->mutex);
        auto& jobs = state_->jobs;
        jobs.erase(std::remove(jobs.begin(), jobs.end(), job), jobs.end());
    }
}

} // namespace filters
