/*
 * Decides whether the consent form is due, checks that it can be shown, and builds it as a
 * two-button prompt. Both entry points ask ConsentInformation first and then share one path, which
 * either completes at once with the first obstacle or presents the form. The chosen button records
 * the answer before it runs the caller's completion, so the completion already sees the new
 * answer.
 */
#include "platform/services/ConsentForm.h"

#include "platform/foundation/DeviceProfile.h"
#include "platform/foundation/Localization.h"
#include "platform/services/PromptViewController.h"

namespace services {

namespace {

// Weak, so the form counts as on screen only while something else keeps it alive; nothing has to
// clear this when it closes.
std::weak_ptr<ui::ViewController> onScreen;

Error formError(int code, const std::string& description) { return {ConsentForm::errorDomain, code, description}; }

// Why the form cannot be shown from FROM now, or nothing.
std::optional<Error> presentationProblem(const std::shared_ptr<ui::ViewController>& from) {
    // The first obstacle found decides the error code, so an offline device gets code 1 whatever
    // the state of the screen. The null check on the screen must stay ahead of the rootAncestor()
    // call.
    if (!foundation::DeviceProfile::current().networkReachable)
        return formError(1, std::string("The consent form could not be loaded: ") + offlineDescription);
    if (onScreen.lock())
        return formError(2, "A consent form is already on screen.");
    if (!from || !from->window())
        return formError(3, "The consent form needs a screen in a window to be presented from.");
    if (from->rootAncestor()->presentedViewController())
        return formError(4, "The screen given for the consent form already presents another screen.");
    return std::nullopt;
}

void present(const std::shared_ptr<ui::ViewController>& from, ConsentForm::Completion completion) {
    const ConsentAnswer current = ConsentInformation::shared().answer();
    // Builds one button's handler. It copies the completion, as each of the two buttons needs its
    // own.
    auto answerWith = [completion](ConsentAnswer answer) {
        return [completion, answer] {
            ConsentInformation::shared().recordAnswer(answer);
            if (completion)
                completion(std::nullopt);
        };
    };
    // The current answer is marked by being the preferred (filled) button; first time, consent is.
    auto kind = [current](ConsentAnswer answer) {
        // With no answer yet, "Consent" is preferred; with doNotConsent on record, "Do not
        // consent" is preferred and "Consent" is plain. Exactly one button is marked in either
        // case.
        bool marked = current == ConsentAnswer::none ? answer == ConsentAnswer::consent : answer == current;
        return marked ? PromptAnswer::Kind::preferred : PromptAnswer::Kind::plain;
    };
    auto form = std::make_shared<PromptViewController>(
        foundation::localized("Your privacy"),
        foundation::localized("This app and its partners would like to use data from your device, such as "
                              "identifiers, to show you personalised ads and to measure how the app is used. "
                              "You can change your choice at any time in the app’s settings."),
        std::vector<PromptAnswer>{
            {foundation::localized("Consent"), kind(ConsentAnswer::consent), answerWith(ConsentAnswer::consent)},
            {foundation::localized("Do not consent"), kind(ConsentAnswer::doNotConsent),
             answerWith(ConsentAnswer::doNotConsent)},
        },
        PromptViewController::Style::form);
    onScreen = form;
    from->present(form, true);
}

// Presents the form, or completes at once with why it cannot be shown.
void presentOrFail(const std::shared_ptr<ui::ViewController>& from, ConsentForm::Completion completion) {
    if (auto problem = presentationProblem(from)) {
        if (completion)
            completion(problem);
        return;
    }
    present(from, std::move(completion));
}

} // namespace

void ConsentForm::loadAndPresentIfRequired(const std::shared_ptr<ui::ViewController>& from, Completion completion) {
    auto& information = ConsentInformation::shared();
    // An unknown status also ends here without an error, so a caller has to refresh the
    // information before the form can appear.
    if (information.consentStatus() != ConsentStatus::required || information.isTaggedUnderAgeOfConsent()) {
        if (completion)
            completion(std::nullopt);
        return;
    }
    presentOrFail(from, std::move(completion));
}

void ConsentForm::presentPrivacyOptionsForm(const std::shared_ptr<ui::ViewController>& from, Completion completion) {
    // Unlike the call above, this one reports an error when there is nothing to show. A
    // requirement that is still unknown, before any refresh, fails here too.
    if (ConsentInformation::shared().privacyOptionsRequirementStatus() != PrivacyOptionsRequirementStatus::required) {
        if (completion)
            completion(formError(5, "Privacy options are not required."));
        return;
    }
    presentOrFail(from, std::move(completion));
}

std::shared_ptr<ui::ViewController> ConsentForm::formOnScreen() { return onScreen.lock(); }

} // namespace services
