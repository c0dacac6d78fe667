/*
 * Keeps the user's answer in memory and in a file, and gathers the completions that wait for it. A
 * request made while the status is open joins waiting_, and the first one schedules showPrompt()
 * on the main queue. Each way out of the prompt, whether a button, no presenter or a refused
 * presentation, goes through answer(), which empties waiting_ onto the serial queue. The mutex
 * guards the stored status, the waiting list and the prompt's bookkeeping, and is not held while a
 * completion runs.
 */
#include "platform/services/TrackingAuthorization.h"

#include "platform/foundation/DeviceProfile.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/MainQueue.h"
#include "platform/foundation/SerialQueue.h"
#include "platform/services/BundleInfo.h"
#include "platform/services/PresentingScreen.h"
#include "platform/services/PromptViewController.h"

namespace services {

namespace {

// Where completions run: a thread of the platform's, never the main thread.
foundation::SerialQueue& answerQueue() {
    static foundation::SerialQueue queue("services.tracking");
    return queue;
}

const char* statusName(TrackingAuthorizationStatus status) {
    switch (status) {
    case TrackingAuthorizationStatus::denied: return "denied";
    case TrackingAuthorizationStatus::authorized: return "authorized";
    default: return "notDetermined";
    }
}

// A missing, non-text or unknown entry counts as not determined, so the user is asked again.
TrackingAuthorizationStatus statusNamed(const std::string* name) {
    if (name && *name == "denied")
        return TrackingAuthorizationStatus::denied;
    if (name && *name == "authorized")
        return TrackingAuthorizationStatus::authorized;
    return TrackingAuthorizationStatus::notDetermined;
}

std::string promptTitle() {
    std::string title = foundation::localized(
        "Allow “{app}” to track your activity across other companies’ apps and websites?");
    const std::string placeholder = "{app}";
    if (auto at = title.find(placeholder); at != std::string::npos)
        title.replace(at, placeholder.size(), applicationDisplayName());
    return title;
}

} // namespace

TrackingAuthorization& TrackingAuthorization::shared() {
    static TrackingAuthorization* instance = new TrackingAuthorization(); // lives for the whole run
    return *instance;
}

TrackingAuthorization::TrackingAuthorization() { reload(); }

void TrackingAuthorization::reload() {
    auto contents = file_.read();
    auto it = contents.find("status");
    std::lock_guard lock(mutex_);
    stored_ = statusNamed(it == contents.end() ? nullptr : it->second.stringValue());
}

TrackingAuthorizationStatus TrackingAuthorization::trackingAuthorizationStatus() const {
    // The restriction is checked on each call and leaves stored_ alone, so an earlier answer shows
    // again once the profile lifts it.
    if (foundation::DeviceProfile::current().trackingRestricted)
        return TrackingAuthorizationStatus::restricted;
    std::lock_guard lock(mutex_);
    return stored_;
}

void TrackingAuthorization::setTrackingAuthorizationStatus(TrackingAuthorizationStatus status) {
    if (status == TrackingAuthorizationStatus::restricted || foundation::DeviceProfile::current().trackingRestricted)
        return;
    // The file is written under the same lock, so two threads changing the answer cannot leave the
    // file and stored_ with different results.
    std::lock_guard lock(mutex_);
    if (stored_ == status)
        return;
    stored_ = status;
    // A failed write has printed its line; the answer holds for this run.
    (void)file_.write({{"status", statusName(status)}});
}

std::shared_ptr<ui::ViewController> TrackingAuthorization::prompt() const {
    std::lock_guard lock(mutex_);
    return prompt_.lock();
}

void TrackingAuthorization::requestTrackingAuthorization(Completion completion) {
    // This call locks the mutex itself, so it must come before the locked block below.
    const auto status = trackingAuthorizationStatus();
    if (status != TrackingAuthorizationStatus::notDetermined) {
        answerQueue().async([completion = std::move(completion), status] {
            if (completion)
                completion(status);
        });
        return;
    }
    bool first = false;
    {
        std::lock_guard lock(mutex_);
        // A prompt that went away unanswered (its window closed) is shown again for the new request,
        // and the earlier ones get its answer too.
        first = !showScheduled_ && !prompt_.lock();
        showScheduled_ = showScheduled_ || first;
        // An empty completion is replaced by one that does nothing, because answer() calls each
        // waiting entry without testing it.
        waiting_.push_back(completion ? std::move(completion) : Completion([](TrackingAuthorizationStatus) {}));
    }
    if (first)
        foundation::mainQueue().async([this] { showPrompt(); });
}

void TrackingAuthorization::showPrompt() {
    {
        std::lock_guard lock(mutex_);
        // showScheduled_ covers the time between scheduling and this point, when prompt_ is still
        // empty; from here on prompt_ takes over.
        showScheduled_ = false;
    }
    auto presenter = presentingScreen();
    if (!presenter) {
        answer(TrackingAuthorizationStatus::notDetermined);
        return;
    }
    auto prompt = std::make_shared<PromptViewController>(
        promptTitle(), trackingUsageDescription(),
        std::vector<PromptAnswer>{
            {foundation::localized("Ask App Not to Track"), PromptAnswer::Kind::plain,
             [this] { answer(TrackingAuthorizationStatus::denied); }},
            {foundation::localized("Allow"), PromptAnswer::Kind::plain,
             [this] { answer(TrackingAuthorizationStatus::authorized); }},
        });
    {
        // prompt_ is set before presenting, so a request that arrives during the presentation
        // joins this prompt instead of scheduling another.
        std::lock_guard lock(mutex_);
        prompt_ = prompt;
    }
    presenter->present(prompt, true);
    if (!prompt->presentingViewController())
        answer(TrackingAuthorizationStatus::notDetermined); // the screen refused it (one console line)
}

void TrackingAuthorization::answer(TrackingAuthorizationStatus status) {
    if (status != TrackingAuthorizationStatus::notDetermined)
        setTrackingAuthorizationStatus(status);
    // The status is read back rather than taken from the argument, so the completions hear
    // "restricted" if the profile has become so, or an answer set elsewhere while the prompt was
    // up.
    const auto result = trackingAuthorizationStatus();
    std::vector<Completion> waiting;
    {
        std::lock_guard lock(mutex_);
        // Swapping the list out under the lock hands each completion over once; a request that
        // arrives later starts a new list.
        waiting.swap(waiting_);
        prompt_.reset();
    }
    for (auto& completion : waiting)
        answerQueue().async([completion, result] { completion(result); });
}

} // namespace services
