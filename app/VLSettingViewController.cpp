/*
 * Turns taps in the settings table into links, a contact sheet or the privacy-options form,
 * choosing by row index alone. Link texts and the mail address come from the shared
 * VLConfiguration. The consent client's status is asked afresh both when the screen appears and
 * when the form is requested, since it may change in between.
 */
#include "app/VLSettingViewController.h"

#include "screens/VLConfiguration.h"
#include "app/VLShareService.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/URL.h"
#include "platform/services/ConsentForm.h"
#include "platform/services/ConsentInformation.h"
#include "platform/ui/controllers/AlertController.h"
#include "platform/ui/application/Application.h"
#include "platform/ui/scenes/Outlets.h"
#include "platform/ui/controllers/PopoverPresentationController.h"
#include "screens/compareDottedNumbers.h"

namespace velmira {

namespace {

// The values are the table's row positions, so reordering the rows in the storyboard means
// changing them here too.
enum Row { developerPage = 0, contact = 1, privacyPolicy = 2, privacyOptions = 3 };

bool privacyOptionsRequired() {
    return services::ConsentInformation::shared().privacyOptionsRequirementStatus()
        == services::PrivacyOptionsRequirementStatus::required;
}

} // namespace

void openLink(const std::string& text) {
    if (auto url = foundation::URL::parse(text))
        ui::Application::shared().open(*url);
}

const ui::ClassInfo& VLSettingViewController::staticClassInfo() {
    static const ui::ClassInfo info = [] {
        ui::ClassInfo c("VLSettingViewController", &TableViewController::staticClassInfo());
        // The collection is filled by the name "cells", which has to match the storyboard's
        // outlet.
        ui::registerOutletCollection(c, "cells", &VLSettingViewController::cells);
        return c;
    }();
    return info;
}

void VLSettingViewController::viewDidLoad() {
    TableViewController::viewDidLoad();
    // onDismiss is reached only through this delegate, so the view must load once the screen is
    // already being presented; loaded earlier, it has no presenter and the delegate stays unset.
    if (presentingViewController())
        presentationController()->setDelegate(
            std::dynamic_pointer_cast<ui::AdaptivePresentationControllerDelegate>(shared_from_this()));
}

// Checks on every appearance, so a requirement that arrives after loading still reveals the row
// the next time the screen appears. It relies on the privacy row being last in the collection; an
// empty collection is skipped.
void VLSettingViewController::viewDidAppear(bool animated) {
    TableViewController::viewDidAppear(animated);
    // Once shown, the row stays for as long as the screen lives.
    if (privacyOptionsRequired() && !cells.empty())
        cells.back()->setHidden(false);
}

void VLSettingViewController::tableViewDidSelectRow(ui::TableView&, ui::IndexPath indexPath) {
    auto& configuration = VLConfiguration::shared();
    switch (indexPath.row) {
    case developerPage: openLink(configuration.URL_AppStore); break;
    case contact: showContactSheet(); break;
    case privacyPolicy: {
        // Only an orderedSame result picks the Japanese page; any other ordering falls back to the
        // English one. The language compared is the environment's default, the same value that
        // AppDelegate sets at launch.
        const bool japanese = compareDottedNumbers("ja", foundation::Localization::defaultLanguage())
                           == foundation::ComparisonResult::orderedSame;
        openLink(japanese ? configuration.URL_PRIVACYPOLICY_JP : configuration.URL_PRIVACYPOLICY_EN);
        break;
    }
    case privacyOptions: showPrivacyOptions(); break;
    default: break;
    }
}

void VLSettingViewController::showContactSheet() {
    using ui::AlertAction;
    auto sheet = ui::AlertController::make(foundation::localized("Contact Us"),
                                           foundation::localized("Please select a contact method."),
                                           ui::AlertController::Style::actionSheet);
    sheet->addAction(AlertAction::make("LINE", AlertAction::Style::defaultStyle,
                                       [](AlertAction&) { openLink(VLConfiguration::shared().URL_LINEMESSAGE); }));
    // The sheet's e-mail action holds the screen weakly. If the screen is gone when the action
    // runs, lock() gives null and sendMail returns without opening a composer.
    std::weak_ptr<ui::ViewController> weakSelf = std::static_pointer_cast<ui::ViewController>(shared_from_this());
    sheet->addAction(
        AlertAction::make(foundation::localized("Email"), AlertAction::Style::defaultStyle, [weakSelf](AlertAction&) {
            VLShareService::sendMail({VLConfiguration::shared().STR_MAILADDRESS}, "Velmira iOS Application",
                                     weakSelf.lock());
        }));
    sheet->addAction(AlertAction::make(foundation::localized("Cancel"), AlertAction::Style::cancel));
    // The anchor is set before the sheet is presented, because a popover needs to know where to
    // appear; when there is no popover controller this step is skipped.
    if (auto popover = sheet->popoverPresentationController()) {
        const gfx::Rect bounds = view()->bounds();
        popover->setSourceView(view());
        // A zero-size anchor in the middle of the bottom edge: a view of 400 x 800 gives the point
        // (200, 800).
        popover->setSourceRect({bounds.width() / 2, bounds.height(), 0, 0});
        // Zero permits no arrow direction, so the popover is drawn without an arrow.
        popover->setPermittedArrowDirections(0);
    }
    present(sheet, true);
}

void VLSettingViewController::showPrivacyOptions() {
    // Asked again here because a tap is matched by row index, whatever the row's visibility.
    if (!privacyOptionsRequired())
        return;
    // The form's outcome changes nothing here, an error included.
    services::ConsentForm::presentPrivacyOptionsForm(std::static_pointer_cast<ui::ViewController>(shared_from_this()),
                                                     [](const std::optional<services::Error>&) {});
}

void VLSettingViewController::presentationControllerDidDismiss(ui::PresentationController&) {
    if (onDismiss)
        onDismiss();
}

} // namespace velmira
