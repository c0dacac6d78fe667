#pragma once
// The render threads: one per core, made on first use and kept for the whole run, so that a
// render neither starts threads nor touches fresh working memory (each thread keeps its
// Scratch). Several renders may run at once; they share the threads.
#include <functional>

namespace filters {

class WorkerPool {
public:
    static WorkerPool& shared();

    // Calls body(i) for every i in [0, count), on at most `threads` threads at once (the calling
    // thread is one of them), and returns when all calls have returned. `body` must not throw.
    void parallelFor(int count, int threads, const std::function<void(int)>& body);

    // The number of threads a render may use: the calling one and the pool's.
    int size() const { return workers_ + 1; }

    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

private:
    WorkerPool();
    struct Job;
    struct State;
    void work();

    int workers_;
    State* state_;
};

} // namespace filters
