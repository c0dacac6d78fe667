/*
 * Spawns a program with its output connected to a pipe, collects that output until it ends or the
 * deadline passes, then reaps the child and returns the first line. The deadline is fixed before
 * the loop, so each wait gets just the time still left. The child is reaped on every path after a
 * successful spawn, so it does not stay behind as a zombie.
 */
#include "platform/foundation/CommandOutput.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace foundation {

namespace {

// Waits for the child, ending it when it does not finish in time; true when it exited with 0.
bool reap(pid_t pid, bool endIt) {
    if (endIt)
        ::kill(pid, SIGKILL);
    int status = 0;
    // A signal can interrupt the wait, so it is retried; a killed child has not exited normally
    // and gives false.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

std::optional<std::string> commandOutputLine(const std::vector<std::string>& arguments, double timeoutSeconds) {
    if (arguments.empty())
        return std::nullopt;
    int pipeEnds[2];
    // Close-on-exec keeps the original pipe ends out of the child; the copy made on descriptor 1
    // does not carry the flag.
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0)
        return std::nullopt;

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (const auto& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    // The spawned program's argument list must end in a null pointer.
    argv.push_back(nullptr);
    pid_t pid = 0;
    int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    if (spawned != 0) {
        ::close(pipeEnds[0]);
        return std::nullopt;
    }

    // Read until the end of the output or the deadline; a few kilobytes are plenty for one line.
    std::string output;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    bool timedOut = false;
    for (;;) {
        // Rounds down to whole milliseconds, so less than one left already counts as timed out.
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            timedOut = true;
            break;
        }
        pollfd readable{pipeEnds[0], POLLIN, 0};
        int ready = ::poll(&readable, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0) {
            timedOut = ready == 0;
            break;
        }
        char buffer[1024];
        ssize_t got = ::read(pipeEnds[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        // Zero means end of output, which can arrive only because the parent closed its own write
        // end after spawning.
        if (got <= 0)
            break;
        // Past the limit, output is still read but dropped, so that the child does not block on a
        // full pipe.
        if (output.size() < 16384)
            output.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(pipeEnds[0]);
    bool succeeded = reap(pid, timedOut);
    if (timedOut || !succeeded)
        return std::nullopt;
    if (auto end = output.find('\n'); end != std::string::npos)
        output.resize(end);
    // Also covers output whose first line is blank.
    if (output.empty())
        return std::nullopt;
    return output;
}

} // namespace foundation
