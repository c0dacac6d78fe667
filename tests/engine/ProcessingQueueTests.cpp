/*
 * Checks the contract for running image work on one shared serial queue and handing each result
 * back on the main thread. A fake processor passes a body and a completion to runOnProcessingQueue
 * and returns at once; the body runs off the main thread, and its returned result or exception
 * becomes a single call of the completion. The tests then wait with runUntil, and where a second
 * call would be an error they also drain the remaining work with runPending. State written by
 * bodies is atomic or under a mutex, while state written by completions is left plain because they
 * run on the test's own thread. The last test checks that VLUtility also has one shared instance.
 */
#include "engine/ProcessingQueue.h"
#include "engine/VLUtility.h"
#include "platform/foundation/EnumErrorCategory.h"
#include "platform/foundation/RunLoop.h"
#include "support/PlatformTest.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace velmira {

namespace {

struct FakeImage {
    std::string name;
};
using Result = ProcessorResult<FakeImage>;

// Starts at 1 because an error_code with value 0 means no error.
enum class FakeProcessorError { preprocessFailure = 1, postprocessFailure };
// Found by argument-dependent lookup when the enum turns into an error_code. The category is a
// function static because error codes compare categories by address: two instances would make
// equal errors differ. Both messages are the same, so the tests must tell the errors apart by
// code.
std::error_code make_error_code(FakeProcessorError error) {
    static const foundation::EnumErrorCategory<FakeProcessorError> category(
        "fake", {{FakeProcessorError::preprocessFailure, "fake failure"},
                 {FakeProcessorError::postprocessFailure, "fake failure"}});
    return category.code(error);
}

} // namespace
} // namespace velmira

// Lets the enum convert to std::error_code implicitly, as in the failure result built from it
// below. The specialization has to stand outside velmira and before the first such conversion,
// hence the closed and reopened namespace.
template <>
struct std::is_error_code_enum<velmira::FakeProcessorError> : std::true_type {};

namespace velmira {
namespace {

// A processor in the shape the engine's processors take: no fields, an entry that hands itself
// to the contract.
class FakeProcessor : public std::enable_shared_from_this<FakeProcessor> {
public:
    // The object must be owned by a shared_ptr, otherwise shared_from_this throws. The body never
    // receives the input; capturing it in the work lambda is what ties the image's lifetime to the
    // work.
    void process(std::shared_ptr<const FakeImage> input, std::function<Result()> body,
                 ProcessorCompletion<FakeImage> completion) {
        runOnProcessingQueue<FakeImage>(
            shared_from_this(), [input, body] { return body(); }, std::move(completion));
    }
};

class ProcessingQueueTest : public testsupport::PlatformTest {};

// Checked first in its own process (CTest runs each test alone), so this is the first use.
TEST_F(ProcessingQueueTest, ConcurrentFirstUseMakesOneQueue) {
    // Sized before any thread starts, as each thread keeps a reference to its slot and growth
    // would invalidate it.
    std::vector<foundation::SerialQueue*> seen(8);
    std::atomic<bool> go = false;
    std::vector<std::thread> threads;
    for (auto& slot : seen)
        threads.emplace_back([&slot, &go] {
            // Threads spin until all have been created, so that their first calls fall as close
            // together as possible.
            while (!go) {
            }
            // Each thread writes its own slot and is joined before the slots are read, so no lock
            // is needed.
            slot = &processingQueue();
        });
    go = true;
    for (auto& thread : threads)
        thread.join();
    for (auto* queue : seen)
        EXPECT_EQ(queue, seen.front());
    EXPECT_EQ(processingQueue().label(), "com.velmira");
    EXPECT_EQ(processingQueue().qualityOfService(), foundation::QualityOfService::userInitiated);
}

TEST_F(ProcessingQueueTest, RunsBackToBackExecuteOneAfterTheOtherAndCompleteInOrderOnTheMainThread) {
    std::mutex mutex;
    std::vector<std::string> events;
    // Bodies call this from the queue's thread. The mutex keeps the list whole even if two runs
    // were to overlap.
    auto log = [&](std::string event) {
        std::lock_guard lock(mutex);
        events.push_back(std::move(event));
    };
    std::atomic<bool> bodyOnMain = false, completionOffMain = false;
    auto body = [&](std::string name) {
        // The name is captured by value because the outer call has returned long before this
        // closure runs on the queue.
        return [&, name]() -> Result {
            bodyOnMain = bodyOnMain || foundation::RunLoop::isMainThread();
            log(name + " start");
            // Gives an overlap time to show: if the runs were parallel, "colorize start" would
            // come before "superResolution end".
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            log(name + " end");
            return Result::success(std::make_shared<FakeImage>(FakeImage{name}));
        };
    };
    std::vector<std::string> completed;
    auto completion = [&](Result result) {
        completionOffMain = completionOffMain || !foundation::RunLoop::isMainThread();
        completed.push_back(result.image()->name);
    };
    auto input = std::make_shared<const FakeImage>(FakeImage{"photo"});
    // The temporary processor loses its only outside owner at the end of this statement, so the
    // queued work has to keep it alive.
    std::make_shared<FakeProcessor>()->process(input, body("superResolution"), completion);
    std::make_shared<FakeProcessor>()->process(input, body("colorize"), completion);
    EXPECT_TRUE(completed.empty()) << "entries return before the work is done";

    // Each completion follows its body, so once both have arrived no body is writing and the
    // events can be read without the mutex.
    ASSERT_TRUE(runUntil([&] { return completed.size() == 2; }));
    EXPECT_EQ(events, (std::vector<std::string>{"superResolution start", "superResolution end", "colorize start",
                                                "colorize end"}));
    EXPECT_EQ(completed, (std::vector<std::string>{"superResolution", "colorize"}));
    EXPECT_FALSE(bodyOnMain);
    EXPECT_FALSE(completionOffMain);
}

// The processor, the input image and the completion live exactly as long as the work: the
// processor is gone when the completion runs, and the completion is released after its call.
TEST_F(ProcessingQueueTest, ARunWhoseCallerIsGoneStillCompletesOnceAndReleasesEverything) {
    struct Screen {
        bool resultShown = false;
    };
    // Each object gets a weak twin, which shows when it dies without keeping it alive.
    auto screen = std::make_shared<Screen>();
    std::weak_ptr<Screen> weakScreen = screen;
    auto processor = std::make_shared<FakeProcessor>();
    std::weak_ptr<FakeProcessor> weakProcessor = processor;
    auto input = std::make_shared<const FakeImage>(FakeImage{"photo"});
    std::weak_ptr<const FakeImage> weakInput = input;
    auto token = std::make_shared<int>(0);
    std::weak_ptr<int> weakToken = token;

    std::atomic<bool> release = false;
    int calls = 0;
    bool processorGoneAtCompletion = false, inputGoneAtCompletion = false;
    processor->process(
        input,
        [&] {
            // Without this gate the run could finish before the handles below are reset, and the
            // test would prove nothing about work in flight.
            while (!release) // hold the body until the caller is gone
                std::this_thread::yield();
            return Result::success(std::make_shared<FakeImage>(FakeImage{"done"}));
        },
        [&, weakScreen, token](Result) {
            // The token is captured by value, so it lives as long as the completion itself; the
            // screen is captured weakly, so a pending run does not keep a closed screen alive.
            ++calls;
            processorGoneAtCompletion = weakProcessor.expired();
            inputGoneAtCompletion = weakInput.expired();
            if (auto alive = weakScreen.lock())
                alive->resultShown = true;
        });
    processor.reset();
    input.reset();
    token.reset();
    screen.reset(); // the screen is closed while the run is in flight
    EXPECT_FALSE(weakProcessor.expired()) << "the work item holds the processor";
    release = true;

    ASSERT_TRUE(runUntil([&] { return calls > 0; }));
    // Gives a wrongly repeated completion the chance to arrive before the calls are counted.
    runPending();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(processorGoneAtCompletion);
    EXPECT_TRUE(inputGoneAtCompletion);
    EXPECT_TRUE(weakToken.expired()) << "the completion is released once called";
}

TEST_F(ProcessingQueueTest, EveryFailureReachesTheCompletionOnceAsAFailureResult) {
    // One row for each way a body can fail. An empty description means the text is not checked,
    // because the wording for those errors comes from elsewhere.
    struct Case {
        const char* name;
        std::function<Result()> body;
        std::error_code code;
        std::string description;
    } cases[] = {
        {"returned", [] { return Result::failure(FakeProcessorError::preprocessFailure); },
         make_error_code(FakeProcessorError::preprocessFailure), "fake failure"},
        {"thrown system error",
         []() -> Result { throw std::system_error(make_error_code(FakeProcessorError::postprocessFailure)); },
         make_error_code(FakeProcessorError::postprocessFailure), ""},
        {"thrown other", []() -> Result { throw std::runtime_error("model sr_heavy is missing"); },
         make_error_code(ProcessorFailure::unexpectedException), "model sr_heavy is missing"},
        {"thrown out of memory", []() -> Result { throw std::bad_alloc(); },
         std::make_error_code(std::errc::not_enough_memory), ""},
        {"success without an image", [] { return Result::success(nullptr); },
         make_error_code(ProcessorFailure::noImage), "The processor produced no image"},
    };
    std::vector<Result> results;
    // The null input is fine here since the fake processor merely holds it and no body looks at
    // it.
    for (const auto& c : cases)
        std::make_shared<FakeProcessor>()->process(nullptr, c.body, [&](Result result) { results.push_back(result); });
    ASSERT_TRUE(runUntil([&] { return results.size() == std::size(cases); }));
    runPending();
    // A fatal check, because the loop below indexes cases by result and an extra result would run
    // past the table. Results arrive in queue order, so index i belongs to case i.
    ASSERT_EQ(results.size(), std::size(cases)) << "never called twice";
    for (size_t i = 0; i < results.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_FALSE(results[i].isSuccess());
        EXPECT_EQ(results[i].image(), nullptr);
        // Fatal as well: the next lines dereference the error.
        ASSERT_NE(results[i].error(), nullptr);
        EXPECT_EQ(results[i].error()->code, cases[i].code);
        if (!cases[i].description.empty()) {
            EXPECT_EQ(results[i].error()->localizedDescription(), cases[i].description);
        }
    }
    EXPECT_TRUE(results[0].error()->code == FakeProcessorError::preprocessFailure) << "compares with the enum";
}

TEST(VLUtilityTest, OneSharedInstanceUnderConcurrentFirstUse) {
    std::vector<VLUtility*> seen(8);
    std::vector<std::thread> threads;
    // There is no start gate here; the threads simply begin as they are created, and comparing
    // addresses afterwards shows whether a second instance appeared.
    for (auto& slot : seen)
        threads.emplace_back([&slot] { slot = &VLUtility::shared(); });
    for (auto& thread : threads)
        thread.join();
    for (auto* utility : seen)
        EXPECT_EQ(utility, seen.front());
}

} // namespace

} // namespace velmira
