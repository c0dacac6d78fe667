/*
 * Builds the access alert and turns the button pressed into a status. With nothing to present on,
 * the answer comes empty and before show() returns; otherwise it comes from the handler of the
 * button pressed.
 */
#include "platform/photos/AuthorizationPrompt.h"

#include "platform/foundation/Localization.h"
#include "platform/photos/ApplicationName.h"
#include "platform/photos/PresentingController.h"
#include "platform/ui/controllers/AlertController.h"

namespace photos {

namespace {

// "%1" in a translated text stands for one inserted value.
std::string filledIn(std::string text, const std::string& value) {
    // Only the first marker is replaced; a translation without one comes back as it is.
    if (auto at = text.find("%1"); at != std::string::npos)
        text.replace(at, 2, value);
    return text;
}

} // namespace

void AuthorizationPrompt::show(const std::filesystem::path& libraryFolder,
                               std::function<void(std::optional<AuthorizationStatus>)> answer) {
    auto presenter = topmostPresentingController();
    if (!presenter) {
        answer(std::nullopt);
        return;
    }
    using foundation::localized;
    // Each text is translated before its marker is filled, so the lookup key stays the same
    // whatever the name or folder is.
    auto alert = ui::AlertController::make(
        filledIn(localized("\"%1\" would like to access your photos"), applicationDisplayName()),
        filledIn(localized("It opens the photos you choose from %1 and saves new photos there."),
                 libraryFolder.string()),
        ui::AlertController::Style::alert);
    // Each handler carries its own copy of the answer callback, so it does not depend on show()'s
    // parameters, which are gone once show() returns.
    auto choice = [answer](AuthorizationStatus status) {
        return [answer, status](ui::AlertAction&) { answer(status); };
    };
    using Style = ui::AlertAction::Style;
    alert->addAction(ui::AlertAction::make(localized("Allow Full Access"), Style::defaultStyle,
                                           choice(AuthorizationStatus::authorized)));
    alert->addAction(
        ui::AlertAction::make(localized("Limit Access"), Style::defaultStyle, choice(AuthorizationStatus::limited)));
    alert->addAction(
        ui::AlertAction::make(localized("Don't Allow"), Style::cancel, choice(AuthorizationStatus::denied)));
    presenter->present(alert, true);
}

} // namespace photos
