// The desktop's launcher: a program that exits 0 took the hand-off, one that fails or cannot be
// started did not, and the arguments reach it one by one, unchanged by any shell.
#include "platform/foundation/MainQueue.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/ProgramLauncher.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>

#include <unistd.h>

using namespace services;

namespace {

LaunchResult launchAndWait(const std::string& program, const std::vector<std::string>& arguments) {
    std::mutex mutex;
    std::optional<LaunchResult> outcome;
    DesktopLauncher().launch(program, arguments, [&](const LaunchResult& result) {
        {
            std::lock_guard lock(mutex);
            outcome = result;
        }
        foundation::mainQueue().async([] {});
    });
    foundation::RunLoop::main().runUntil(
        [&] {
            std::lock_guard lock(mutex);
            return outcome.has_value();
        },
        30);
    std::lock_guard lock(mutex);
    return outcome.value_or(LaunchResult{false, "no answer"});
}

TEST(DesktopLauncher, ReportsWhetherTheProgramTookTheHandOff) {
    EXPECT_TRUE(launchAndWait("true", {}).handedOff);

    LaunchResult failed = launchAndWait("false", {});
    EXPECT_FALSE(failed.handedOff);
    EXPECT_EQ(failed.problem, "false exited with status 1");

    LaunchResult missing = launchAndWait("velmira-no-such-program", {});
    EXPECT_FALSE(missing.handedOff);
    EXPECT_EQ(missing.problem.rfind("velmira-no-such-program could not be started", 0), 0u) << missing.problem;
}

TEST(DesktopLauncher, PassesEachArgumentAsItIs) {
    const auto file = std::filesystem::temp_directory_path() / ("velmira-launcher-" + std::to_string(::getpid()));
    const std::string tricky = "$(touch /tmp/x); 'a' \"b\" | c\nd";
    // The shell here is the program under test's own, given the text as a positional argument.
    ASSERT_TRUE(launchAndWait("sh", {"-c", "printf '%s' \"$1\" > \"$2\"", "sh", tricky, file.string()}).handedOff);
    std::ifstream in(file);
    std::ostringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), tricky);
    std::filesystem::remove(file);
}

} // namespace
