#include "platform/services/ProgramLauncher.h"

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace services {

namespace {

std::mutex currentMutex;

std::shared_ptr<ProgramLauncher>& currentLauncher() {
    static std::shared_ptr<ProgramLauncher> launcher = std::make_shared<RecordingLauncher>();
    return launcher;
}

// The program's error output: kept out of the console, its last line told in the problem. Read
// while the program runs, so that it never blocks on a full pipe, and afterwards to the end, so
// that what it started (a browser that inherited the pipe) never writes into a closed one.
class ErrorOutput {
public:
    static constexpr size_t kept = 4096; // enough for the last line of any helper

    ErrorOutput() {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) == 0) {
            read_ = ends[0], write_ = ends[1];
            ::fcntl(read_, F_SETFL, ::fcntl(read_, F_GETFL) | O_NONBLOCK);
        }
    }
    ~ErrorOutput() {
        closeWriteEnd();
        if (read_ >= 0)
            ::close(read_);
    }
    ErrorOutput(const ErrorOutput&) = delete;
    ErrorOutput& operator=(const ErrorOutput&) = delete;

    // The program's standard error goes into the pipe; without one it is left as it was.
    void redirect(posix_spawn_file_actions_t& actions) const {
        if (write_ >= 0)
            ::posix_spawn_file_actions_adddup2(&actions, write_, STDERR_FILENO);
    }
    void closeWriteEnd() {
        if (write_ >= 0)
            ::close(std::exchange(write_, -1));
    }
    // Takes what is there now, without waiting.
    void collect() {
        char chunk[4096];
        ssize_t got = 0;
        while (read_ >= 0 && (got = ::read(read_, chunk, sizeof chunk)) != 0) {
            if (got < 0) {
                if (errno == EINTR)
                    continue;
                return; // nothing more for now (EAGAIN), or a pipe that cannot be read
            }
            tail_.append(chunk, size_t(got));
            if (tail_.size() > kept)
                tail_.erase(0, tail_.size() - kept);
        }
    }
    // Reads and drops the rest until every writer has closed the pipe.
    void discardToEnd() {
        if (read_ < 0)
            return;
        ::fcntl(read_, F_SETFL, ::fcntl(read_, F_GETFL) & ~O_NONBLOCK);
        char chunk[4096];
        ssize_t got = 0;
        while ((got = ::read(read_, chunk, sizeof chunk)) != 0)
            if (got < 0 && errno != EINTR)
                break;
    }
    // The last line that holds anything, trimmed.
    std::string lastLine() const {
        std::string text = tail_;
        while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
            text.pop_back();
        const size_t newline = text.rfind('\n');
        std::string line = newline == std::string::npos ? text : text.substr(newline + 1);
        line.erase(0, line.find_first_not_of(" \t\r"));
        return line;
    }

private:
    int read_ = -1;
    int write_ = -1;
    std::string tail_;
};

// PROBLEM with the program's last line of error output, when it wrote one.
std::string withLastLine(std::string problem, const ErrorOutput& errors) {
    const std::string line = errors.lastLine();
    return line.empty() ? problem : problem + ": " + line;
}

// Waits for the program to end, up to the grace period; reaps it later when it runs on.
LaunchResult awaitHandOff(const std::string& program, pid_t pid, ErrorOutput& errors) {
    using clock = std::chrono::steady_clock;
    const auto deadline = clock::now() + std::chrono::duration<double>(DesktopLauncher::gracePeriod);
    while (clock::now() < deadline) {
        errors.collect();
        int status = 0;
        pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
                return {true, {}};
            errors.collect(); // what it wrote just before it ended
            if (WIFEXITED(status))
                return {false,
                        withLastLine(program + " exited with status " + std::to_string(WEXITSTATUS(status)), errors)};
            return {false, withLastLine(program + " ended by signal " + std::to_string(WTERMSIG(status)), errors)};
        }
        if (done < 0 && errno != EINTR)
            return {false, program + " could not be waited for: " + std::strerror(errno)};
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::thread([pid] { ::waitpid(pid, nullptr, 0); }).detach();
    return {true, {}};
}

} // namespace

std::shared_ptr<ProgramLauncher> ProgramLauncher::current() {
    std::lock_guard lock(currentMutex);
    return currentLauncher();
}

void ProgramLauncher::setCurrent(std::shared_ptr<ProgramLauncher> launcher) {
    std::lock_guard lock(currentMutex);
    currentLauncher() = launcher ? std::move(launcher) : std::make_shared<RecordingLauncher>();
}

void ProgramLauncher::installDesktop() { setCurrent(std::make_shared<DesktopLauncher>()); }

void DesktopLauncher::launch(const std::string& program, const std::vector<std::string>& arguments,
                             Completion completion) {
    std::vector<std::string> strings;
    strings.reserve(arguments.size() + 1);
    strings.push_back(program);
    strings.insert(strings.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& text : strings)
        argv.push_back(text.data());
    argv.push_back(nullptr);

    auto errors = std::make_shared<ErrorOutput>();
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    errors->redirect(actions);
    pid_t pid = 0;
    const int failed = ::posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    errors->closeWriteEnd(); // the program holds its own copy
    if (failed != 0) {
        LaunchResult result{false, program + " could not be started: " + std::strerror(failed)};
        if (completion)
            std::thread([completion = std::move(completion), result] { completion(result); }).detach();
        return;
    }
    std::thread([program, pid, errors, completion = std::move(completion)] {
        LaunchResult result = awaitHandOff(program, pid, *errors);
        if (completion)
            completion(result);
        errors->discardToEnd();
    }).detach();
}

void RecordingLauncher::launch(const std::string& program, const std::vector<std::string>& arguments,
                               Completion completion) {
    LaunchResult result;
    {
        std::lock_guard lock(mutex_);
        launches_.push_back({program, arguments});
        result = result_;
    }
    if (completion)
        std::thread([completion = std::move(completion), result] { completion(result); }).detach();
}

std::vector<RecordingLauncher::Launch> RecordingLauncher::launches() const {
    std::lock_guard lock(mutex_);
    return launches_;
}

void RecordingLauncher::setResult(LaunchResult result) {
    std::lock_guard lock(mutex_);
    result_ = std::move(result);
}

} // namespace services
