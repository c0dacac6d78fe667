#pragma once
// Tracking authorization: whether the user lets this application track them across other
// companies' applications and websites. The answer is kept across runs (tracking.json in the
// application's data folder); until the user answers, the status is not determined. A device
// profile with tracking restricted makes it restricted, whatever was answered.
//
// requestTrackingAuthorization() shows the system-style prompt ("Ask App Not to Track" /
// "Allow") over the key window's topmost screen only while the status is not determined, and
// hands the resulting status to its completion on a background thread (the current status at
// once when there is nothing to ask). Requests made while the prompt is up all receive its
// answer. Without a key window the prompt cannot show: the status stays not determined.
//
// The status may be read from any thread; requests come from any thread and the prompt is shown
// on the main thread. The platform's settings screen changes the answer with
// setTrackingAuthorizationStatus().
#include "platform/foundation/StateFile.h"

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace ui {
class ViewController;
}

namespace services {

enum class TrackingAuthorizationStatus { notDetermined = 0, restricted = 1, denied = 2, authorized = 3 };

class TrackingAuthorization {
public:
    using Completion = std::function<void(TrackingAuthorizationStatus)>;

    static TrackingAuthorization& shared();

    TrackingAuthorizationStatus trackingAuthorizationStatus() const;
    void requestTrackingAuthorization(Completion completion);

    // The user's answer (denied or authorized; not determined forgets it), kept at once. Has no
    // effect on a restricted device.
    void setTrackingAuthorizationStatus(TrackingAuthorizationStatus status);
    // Reads the file again, as a relaunch would (tests).
    void reload();

    // The prompt on screen, if any (tests).
    std::shared_ptr<ui::ViewController> prompt() const;

private:
    TrackingAuthorization();
    void showPrompt();
    void answer(TrackingAuthorizationStatus status);

    mutable std::mutex mutex_;
    foundation::StateFile file_{"tracking.json"};
    TrackingAuthorizationStatus stored_ = TrackingAuthorizationStatus::notDetermined;
    std::vector<Completion> waiting_;
    std::weak_ptr<ui::ViewController> prompt_;
    bool showScheduled_ = false;
};

} // namespace services
