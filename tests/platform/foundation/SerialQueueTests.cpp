#include "platform/foundation/MainQueue.h"
#include "platform/foundation/Once.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/SerialQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

using namespace foundation;

namespace {

// Two queues each run their own work strictly in submission order, one task at a time, on a
// worker that is neither the main thread nor the other queue's worker.
TEST(SerialQueueTest, TwoQueuesEachRunTheirWorkInOrderOneAtATime) {
    SerialQueue first("test.first", QualityOfService::userInitiated);
    SerialQueue second("test.second", QualityOfService::utility);
    std::vector<int> order[2];
    std::atomic<int> running[2] = {0, 0};
    std::atomic<int> overlaps = 0, wrongThread = 0;
    SerialQueue* queues[2] = {&first, &second};
    for (int i = 0; i < 200; ++i)
        for (int q = 0; q < 2; ++q)
            queues[q]->async([&, q, i] {
                if (running[q]++ != 0)
                    ++overlaps;
                if (RunLoop::isMainThread() || !queues[q]->isCurrent() || queues[1 - q]->isCurrent())
                    ++wrongThread;
                if (i % 50 == 0)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                order[q].push_back(i);
                --running[q];
            });
    first.sync([] {});
    second.sync([] {});
    EXPECT_EQ(overlaps, 0);
    EXPECT_EQ(wrongThread, 0);
    for (auto& list : order) {
        ASSERT_EQ(list.size(), 200u);
        for (int i = 0; i < 200; ++i)
            ASSERT_EQ(list[i], i);
    }
    EXPECT_EQ(first.label(), "test.first");
    EXPECT_EQ(second.qualityOfService(), QualityOfService::utility);
}

TEST(SerialQueueTest, DestroyingAQueueRunsWhatWasSubmitted) {
    std::atomic<int> ran = 0;
    {
        SerialQueue queue("test.drain");
        for (int i = 0; i < 100; ++i)
            queue.async([&] { ++ran; });
    }
    EXPECT_EQ(ran, 100);
}

// Quitting: a stopped queue drops new tasks (and what they captured) at once, still runs what was
// submitted before, and sync() still runs, since its caller waits for it.
TEST(SerialQueueTest, AStoppedQueueRunsWhatWasSubmittedAndDropsNewWork) {
    SerialQueue queue("test.stop");
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::vector<int> ran;
    queue.async([&, released] {
        released.wait();
        ran.push_back(1);
    });
    queue.async([&] { ran.push_back(2); });
    queue.stopTakingWork();
    auto capture = std::make_shared<int>(3);
    queue.async([&ran, capture] { ran.push_back(*capture); });
    EXPECT_EQ(capture.use_count(), 1) << "a dropped task keeps what it captured";
    EXPECT_FALSE(queue.isIdle());
    release.set_value();
    queue.sync([&] { ran.push_back(4); });
    EXPECT_TRUE(queue.waitUntilIdle(10));
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 4}));
}

// Idle means the task is done and what it captured is released: destroying a capture (the last
// reference to an image) runs code that must not outlive the wait.
TEST(SerialQueueTest, WaitingUntilIdleCoversTheReleaseOfATasksCaptures) {
    struct SlowToRelease {
        std::atomic<bool>& released;
        ~SlowToRelease() {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            released = true;
        }
    };
    SerialQueue queue("test.idle");
    EXPECT_TRUE(queue.isIdle());
    std::atomic<bool> released = false;
    std::promise<void> release;
    std::shared_future<void> go = release.get_future().share();
    queue.async([capture = std::make_shared<SlowToRelease>(released), go] { go.wait(); });
    EXPECT_FALSE(queue.waitUntilIdle(0.05)) << "idle while its task still runs";
    release.set_value();
    EXPECT_TRUE(queue.waitUntilIdle(10));
    EXPECT_TRUE(released);
    EXPECT_TRUE(queue.isIdle());
}

TEST(SerialQueueTest, SyncFromTheQueueItselfRunsAtOnce) {
    SerialQueue queue("test.reentrant");
    bool inner = false;
    queue.sync([&] { queue.sync([&] { inner = true; }); });
    EXPECT_TRUE(inner);
}

// Work hops from a queue back to the main queue and arrives there in submission order.
TEST(SerialQueueTest, ResultsHandedToTheMainQueueArriveInOrder) {
    RunLoop::main().reset();
    SerialQueue queue("test.hop");
    std::vector<int> arrived;
    for (int i = 0; i < 20; ++i)
        queue.async([&arrived, i] { mainQueue().async([&arrived, i] { arrived.push_back(i); }); });
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return arrived.size() == 20; }, 10));
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(arrived[i], i);
}

TEST(OnceTest, ConcurrentFirstCallsRunTheFunctionOnceAndAllSeeItsResult) {
    for (int round = 0; round < 20; ++round) {
        Once once;
        std::atomic<int> calls = 0;
        std::atomic<int> value = 0;
        std::atomic<bool> go = false;
        std::atomic<int> sawUnset = 0;
        std::vector<std::thread> threads;
        for (int t = 0; t < 8; ++t)
            threads.emplace_back([&] {
                while (!go) {
                }
                once.call([&] {
                    ++calls;
                    std::this_thread::sleep_for(std::chrono::microseconds(200));
                    value = 42;
                });
                if (value != 42)
                    ++sawUnset;
            });
        go = true;
        for (auto& thread : threads)
            thread.join();
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(sawUnset, 0);
    }
}

} // namespace
