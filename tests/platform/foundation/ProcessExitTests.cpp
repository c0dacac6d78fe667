// Ending the process at quit: with a queue still at work the process ends at once with the status
// asked for, its buffered output written and no exit handler run (they would destroy what the
// worker uses); with every queue idle main() may return, and the main queue's leftovers are gone.
#include "platform/foundation/MainQueue.h"
#include "platform/foundation/ProcessExit.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/SerialQueue.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <future>
#include <memory>

#include <unistd.h>

using namespace foundation;

namespace {

TEST(ProcessExitTest, WhileAQueueWorksTheProcessEndsAtOnceWithoutTheExitHandlers) {
    // The child runs this test afresh rather than a copy of this process with its threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ::dup2(STDERR_FILENO, STDOUT_FILENO);
            std::atexit([] { std::fputs("an exit handler ran\n", stdout); });
            // Never released: the worker is still in its task when the process ends.
            auto never = new std::promise<void>;
            auto queue = new SerialQueue("test.busy");
            queue->async([future = never->get_future().share()] { future.wait(); });
            queue->stopTakingWork();
            std::fputs("buffered, not yet written", stdout);
            returnOrExitImmediately(3, {queue});
            std::fputs("\nreturned\n", stdout);
            std::exit(0);
        },
        testing::ExitedWithCode(3), "(^|\n)buffered, not yet written$");
}

TEST(ProcessExitTest, WithEveryQueueIdleTheStatusIsReturnedAndTheMainQueuesLeftoversDropped) {
    RunLoop::main().reset();
    SerialQueue first("test.first"), second("test.second");
    auto capture = std::make_shared<int>(0);
    first.async([capture] { mainQueue().async([capture] { ++*capture; }); });
    first.stopTakingWork();
    second.stopTakingWork();
    ASSERT_TRUE(first.waitUntilIdle(10));
    EXPECT_EQ(returnOrExitImmediately(5, {&first, &second}), 5);
    EXPECT_EQ(RunLoop::main().pendingTaskCount(), 0u);
    EXPECT_EQ(capture.use_count(), 1) << "the posted task still holds what it captured";
    EXPECT_EQ(*capture, 0);
}

} // namespace
