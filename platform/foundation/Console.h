#pragma once
// The console: where the system's diagnostics go, one line at a time (the platform's print).
// Lines go to standard output; a test can capture them instead with Console::Capture.
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace foundation {

class Console {
public:
    // Writes one line (a newline is added). Safe from any thread.
    static void print(std::string_view line);

    // While alive, lines are collected here instead of being written out. Captures nest; the
    // innermost one receives the lines.
    class Capture {
    public:
        [[nodiscard]] Capture();
        ~Capture();
        Capture(const Capture&) = delete;
        Capture& operator=(const Capture&) = delete;

        std::vector<std::string> lines() const;
        std::string text() const; // all lines joined with '\n'

    private:
        friend class Console;
        mutable std::mutex mutex_;
        std::vector<std::string> lines_;
        Capture* outer_ = nullptr;
    };
};

} // namespace foundation
