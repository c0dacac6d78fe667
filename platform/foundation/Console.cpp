/*
 * Sends printed lines to standard output or, while a capture is active, into the innermost
 * capture.
 */
#include "platform/foundation/Console.h"

#include <cstdio>

namespace foundation {

namespace {
std::mutex consoleMutex;
Console::Capture* activeCapture = nullptr;
} // namespace

void Console::print(std::string_view line) {
    std::lock_guard lock(consoleMutex);
    if (activeCapture) {
        // Lock order is consoleMutex, then the capture's own mutex; the readers below take just
        // the latter.
        std::lock_guard captureLock(activeCapture->mutex_);
        activeCapture->lines_.emplace_back(line);
        return;
    }
    // The lock is still held, so lines from different threads do not mix.
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

Console::Capture::Capture() {
    std::lock_guard lock(consoleMutex);
    // Captures nest through this link and must therefore end in reverse order.
    outer_ = activeCapture;
    activeCapture = this;
}

Console::Capture::~Capture() {
    std::lock_guard lock(consoleMutex);
    activeCapture = outer_;
}

std::vector<std::string> Console::Capture::lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

std::string Console::Capture::text() const {
    std::lock_guard lock(mutex_);
    std::string joined;
    for (size_t i = 0; i < lines_.size(); ++i) {
        if (i)
            joined += '\n';
        joined += lines_[i];
    }
    return joined;
}

} // namespace foundation
