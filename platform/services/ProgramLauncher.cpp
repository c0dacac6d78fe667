#include "platform/services/ProgramLauncher.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace services {

namespace {

std::mutex currentMutex;

std::shared_ptr<ProgramLauncher>& currentLauncher() {
    static std::shared_ptr<ProgramLauncher> launcher = std::make_shared<RecordingLauncher>();
    return launcher;
}

// Waits for the program to end, up to the grace period; reaps it later when it runs on.
LaunchResult awaitHandOff(const std::string& program, pid_t pid) {
    using clock = std::chrono::steady_clock;
    const auto deadline = clock::now() + std::chrono::duration<double>(DesktopLauncher::gracePeriod);
    while (clock::now() < deadline) {
        int status = 0;
        pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
                return {true, {}};
            if (WIFEXITED(status))
                return {false, program + " exited with status " + std::to_string(WEXITSTATUS(status))};
            return {false, program + " ended by signal " + std::to_string(WTERMSIG(status))};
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

    pid_t pid = 0;
    const int failed = ::posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
    if (failed != 0) {
        LaunchResult result{false, program + " could not be started: " + std::strerror(failed)};
        if (completion)
            std::thread([completion = std::move(completion), result] { completion(result); }).detach();
        return;
    }
    std::thread([program, pid, completion = std::move(completion)] {
        LaunchResult result = awaitHandOff(program, pid);
        if (completion)
            completion(result);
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
