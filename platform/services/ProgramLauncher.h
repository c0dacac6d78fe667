#pragma once
// Starts the desktop's helper programs (the link opener, the mail hand-off). A program is started
// directly, never through a shell, and every argument reaches it as one argument, so nothing in
// a link or a message can change what runs.
//
// The current launcher is a recording one until the application installs the desktop's
// (installDesktop(), at launch): tests and tools never start programs by accident, and a test can
// read what would have been started and say how it should end.
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace services {

struct LaunchResult {
    // Whether the program took the hand-off: it exited with status 0, or it is still running
    // after the grace period (a mail client that stays open).
    bool handedOff = false;
    // Why not, for a person: "xdg-email could not be started: ..." or "... exited with status 3",
    // followed by ": " and the program's last line of error output when it wrote one.
    std::string problem;
};

class ProgramLauncher {
public:
    using Completion = std::function<void(const LaunchResult&)>;

    virtual ~ProgramLauncher() = default;

    // Starts PROGRAM (looked up in PATH) with ARGUMENTS. Returns at once; COMPLETION, when given,
    // runs on a background thread once the outcome is known. Without one it is fire and forget.
    virtual void launch(const std::string& program, const std::vector<std::string>& arguments,
                        Completion completion = {}) = 0;

    static std::shared_ptr<ProgramLauncher> current();
    static void setCurrent(std::shared_ptr<ProgramLauncher> launcher);
    // Installs the launcher that really starts programs.
    static void installDesktop();
};

// Starts programs with posix_spawn. A program that is still running after gracePeriod seconds
// counts as having taken the hand-off; it is reaped in the background when it ends. Its error
// output never reaches the console: only its last line, in the problem of a failed hand-off.
class DesktopLauncher final : public ProgramLauncher {
public:
    static constexpr double gracePeriod = 5;
    void launch(const std::string& program, const std::vector<std::string>& arguments,
                Completion completion = {}) override;
};

// Remembers every launch and answers with a chosen result, on a thread of its own as the
// desktop's would.
class RecordingLauncher final : public ProgramLauncher {
public:
    struct Launch {
        std::string program;
        std::vector<std::string> arguments;
    };

    void launch(const std::string& program, const std::vector<std::string>& arguments,
                Completion completion = {}) override;

    std::vector<Launch> launches() const;
    // The result the next launches report (a successful hand-off unless set).
    void setResult(LaunchResult result);

private:
    mutable std::mutex mutex_;
    std::vector<Launch> launches_;
    LaunchResult result_{true, {}};
};

} // namespace services
