// The desktop's launcher: a program that exits 0 took the hand-off, one that fails or cannot be
// started did not, the arguments reach it one by one, unchanged by any shell, and its error
// output stays off the console but for its last line in the link's one line.
#include "platform/foundation/Console.h"
#include "platform/foundation/MainQueue.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/ProgramLauncher.h"
#include "platform/services/URLOpener.h"
#include "support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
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

// While alive, what this process writes to its standard error (and what the programs it starts
// inherit) goes to a file instead.
class StandardErrorToFile {
public:
    explicit StandardErrorToFile(const std::filesystem::path& file) : file_(file), saved_(::dup(STDERR_FILENO)) {
        const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        ::dup2(fd, STDERR_FILENO);
        ::close(fd);
    }
    ~StandardErrorToFile() { restore(); }
    // Puts the standard error back and gives what was written meanwhile.
    std::string restore() {
        if (saved_ >= 0) {
            ::dup2(saved_, STDERR_FILENO);
            ::close(saved_);
            saved_ = -1;
        }
        std::ifstream in(file_);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

private:
    std::filesystem::path file_;
    int saved_;
};

TEST(DesktopLauncher, AFailingOpenersErrorOutputStaysOffTheConsoleButItsLastLine) {
    // A stand-in for an opener with no browser to hand to: many lines of its own, then a failure.
    const auto folder = std::filesystem::temp_directory_path() / ("velmira-opener-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const auto opener = folder / "xdg-open";
    std::ofstream(opener) << "#!/bin/sh\n"
                             "i=1\n"
                             "while [ $i -le 17 ]; do echo \"xdg-open: complaint $i of 17\" >&2; i=$((i+1)); done\n"
                             "echo \"xdg-open: no method available for opening '$1'\" >&2\n"
                             "exit 3\n";
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    testsupport::ScopedEnvironment environment;
    environment.set("PATH", folder.string() + ":" + std::getenv("PATH"));
    ProgramLauncher::installDesktop();

    StandardErrorToFile standardError(folder / "stderr");
    std::vector<std::string> lines;
    {
        foundation::Console::Capture console;
        ASSERT_TRUE(URLOpener::open(*foundation::URL::parse("https://example.com/help")));
        // The line comes from the launcher's own thread.
        for (int waited = 0; console.lines().empty() && waited < 3000; ++waited)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        lines = console.lines();
    }
    const std::string leaked = standardError.restore();
    ProgramLauncher::setCurrent(nullptr);
    std::filesystem::remove_all(folder);

    EXPECT_EQ(lines, std::vector<std::string>{"Could not open https://example.com/help: xdg-open exited with status 3: "
                                              "xdg-open: no method available for opening 'https://example.com/help'"});
    EXPECT_EQ(leaked, "") << "the opener's own lines reached the console";

    // A program that fails without a word says only how it ended.
    EXPECT_EQ(launchAndWait("sh", {"-c", "echo '  ' >&2; exit 4"}).problem, "sh exited with status 4");
}

} // namespace
