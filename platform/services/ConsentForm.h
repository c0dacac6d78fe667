#pragma once
// The consent client's form: a modal card over the given screen with a short text and two
// answers, "Consent" and "Do not consent". Either answer is kept by ConsentInformation (the
// status becomes obtained); the completion runs on the main thread once the card has gone.
//
// loadAndPresentIfRequired() shows the form only while the status is required, and completes at
// once, without an error and without a form, otherwise (and for a user tagged as under the age
// of consent). presentPrivacyOptionsForm() shows the same form again, with the current answer
// marked, so that it can be changed; it fails when privacy options are not required.
// Both fail with a readable Error, showing nothing, when offline (the form is loaded from the
// network), when there is no screen to present from, when that screen already presents
// something, or while another consent form is on screen.
#include "platform/services/ConsentInformation.h"
#include "platform/ui/controllers/ViewController.h"

#include <memory>

namespace services {

class ConsentForm {
public:
    using Completion = ConsentInformation::Completion;
    static constexpr const char* errorDomain = "ConsentForm";

    static void loadAndPresentIfRequired(const std::shared_ptr<ui::ViewController>& from, Completion completion);
    static void presentPrivacyOptionsForm(const std::shared_ptr<ui::ViewController>& from, Completion completion);

    // The form on screen, if any (tests).
    static std::shared_ptr<ui::ViewController> formOnScreen();
};

} // namespace services
