/*
 * Shows a full-screen settings page where the user changes the application's photo access and
 * tracking permission. presentOverKeyWindow opens it, loadView builds the views once, refresh
 * copies the current permissions into the rows, and viewWillLayoutSubviews places everything. The
 * permissions live in PhotoLibrary and TrackingAuthorization, not here: the rows write to those,
 * and refresh reads them back. Callbacks stored in the views hold the controller weakly, since the
 * controller owns those views.
 */
#include "platform/services/ApplicationSettingsViewController.h"

#include "platform/foundation/Localization.h"
#include "platform/services/BundleInfo.h"
#include "platform/services/PresentingScreen.h"
#include "platform/services/PromptViewController.h"
#include "platform/services/SwitchRow.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/services/TrackingAuthorization.h"
#include "platform/services/ValueRow.h"
#include "platform/ui/controllers/AlertController.h"
#include "platform/ui/controllers/PopoverPresentationController.h"
#include "platform/ui/views/Button.h"

#include <algorithm>
#include <cctype>

namespace services {

namespace {

// Weak, so it does not keep a dismissed screen alive; once the last owner lets go it reads as null
// and the screen can be opened again.
std::weak_ptr<ApplicationSettingsViewController> current;

constexpr double headerHeight = 56;
constexpr double margin = 16;

// The choices for photo access, in the order they are offered.
struct PhotoChoice {
    photos::AuthorizationStatus status;
    const char* title;
};
// Serves both the action sheet and the row's text, so a title changed here changes in both. The
// titles are keys for localized().
constexpr PhotoChoice photoChoices[] = {
    {photos::AuthorizationStatus::authorized, "All Photos"},
    {photos::AuthorizationStatus::limited, "Selected Photos"},
    {photos::AuthorizationStatus::denied, "None"},
    {photos::AuthorizationStatus::notDetermined, "Ask Next Time"},
};

// Restricted is handled apart because it is not something the user can choose, so it must stay out
// of the table. A status found in neither place gives an empty text.
std::string photoAccessText(photos::AuthorizationStatus status) {
    if (status == photos::AuthorizationStatus::restricted)
        return foundation::localized("Restricted");
    for (const auto& choice : photoChoices)
        if (choice.status == status)
            return foundation::localized(choice.title);
    return {};
}
gfx::Color groupedBackground() { return gfx::Color::byAppearance(gfx::Color::rgb(242, 242, 247), gfx::Color::black()); }
gfx::Color rowBackground() { return gfx::Color::byAppearance(gfx::Color::white(), gfx::Color::rgb(28, 28, 30)); }
gfx::Color secondaryText() { return gfx::Color::secondaryLabel(); }

} // namespace

ApplicationSettingsViewController::ApplicationSettingsViewController() {
    setModalPresentationStyle(ui::ModalPresentationStyle::fullScreen);
}

// True only if this call put the screen up. It returns false when one is already alive, when there
// is nothing to present from, or when the presentation did not take.
bool ApplicationSettingsViewController::presentOverKeyWindow() {
    if (current.lock())
        return false;
    auto from = presentingScreen();
    if (!from)
        return false;
    auto settings = std::make_shared<ApplicationSettingsViewController>();
    from->present(settings, true);
    // A controller that was really presented has a presenter. Without one, the new screen is
    // released on return and current stays unset, so a later call can try again.
    if (!settings->presentingViewController())
        return false;
    current = settings;
    return true;
}

std::shared_ptr<ApplicationSettingsViewController> ApplicationSettingsViewController::onScreen() {
    return current.lock();
}

void ApplicationSettingsViewController::loadView() {
    auto root = ui::View::make();
    root->setBackgroundColor(groupedBackground());

    header_ = ui::View::make();
    header_->setBackgroundColor(rowBackground());
    root->addSubview(header_);
    titleLabel_ = ui::Label::make();
    titleLabel_->setText(applicationDisplayName());
    titleLabel_->setFont(gfx::Font::boldSystemFont(17));
    titleLabel_->setTextColor(PromptViewController::textColor());
    titleLabel_->setTextAlignment(gfx::TextAlignment::center);
    header_->addSubview(titleLabel_);
    auto done = ui::Button::make({}, ui::Button::ButtonType::system);
    done->setTitle(foundation::localized("Done"));
    done->titleLabel()->setFont(gfx::Font::boldSystemFont(17));
    done->setTitleColor(PromptViewController::accentColor());
    // shared_from_this needs a shared_ptr to own the controller already, so the view must not be
    // loaded from the constructor. A strong pointer in the actions would make a cycle of
    // controller, view and action that is never freed.
    std::weak_ptr<ApplicationSettingsViewController> weak = std::static_pointer_cast<ApplicationSettingsViewController>(
        shared_from_this());
    done->addAction(
        [weak](ui::Control&) {
            if (auto self = weak.lock())
                self->dismiss(true);
        },
        ui::touchUpInside);
    header_->addSubview(done);
    doneButton_ = done;

    sectionLabel_ = ui::Label::make();
    std::string section = foundation::localized("ALLOW {app} TO ACCESS");
    // Section headings are in capitals, the application's name too.
    std::string name = applicationDisplayName();
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    // The 5 is the length of "{app}". The placeholder is searched for in the localized text, so a
    // translation may put the name anywhere or leave it out.
    if (auto at = section.find("{app}"); at != std::string::npos)
        section.replace(at, 5, name);
    sectionLabel_->setText(section);
    sectionLabel_->setFont(gfx::Font::systemFont(13));
    sectionLabel_->setTextColor(secondaryText());
    root->addSubview(sectionLabel_);

    group_ = ui::View::make();
    group_->setBackgroundColor(rowBackground());
    group_->layer()->setCornerRadius(10);
    // The rows fill the group to its edges, so without clipping their square corners would cover
    // the rounded ones.
    group_->setClipsToBounds(true);
    root->addSubview(group_);

    photosRow_ = std::make_shared<ValueRow>(foundation::localized("Photos"));
    photosRow_->onTap = [weak] {
        if (auto self = weak.lock())
            self->choosePhotoAccess();
    };
    group_->addSubview(photosRow_);
    trackingRow_ = std::make_shared<SwitchRow>(foundation::localized("Allow Tracking"));
    // Switching off stores denied, not notDetermined, so the user's refusal is kept as an answer.
    trackingRow_->onChange = [](bool on) {
        TrackingAuthorization::shared().setTrackingAuthorizationStatus(on ? TrackingAuthorizationStatus::authorized
                                                                          : TrackingAuthorizationStatus::denied);
    };
    group_->addSubview(trackingRow_);
    // Added after the rows so that it is drawn over them at their shared edge.
    rowSeparator_ = ui::View::make();
    rowSeparator_->setBackgroundColor(gfx::Color::separator());
    group_->addSubview(rowSeparator_);
    setView(root);
}

// The permissions can change while the page is not showing, so they are read again each time it
// appears.
void ApplicationSettingsViewController::viewWillAppear(bool) { refresh(); }

void ApplicationSettingsViewController::choosePhotoAccess() {
    auto sheet = ui::AlertController::make(foundation::localized("Photos"), std::nullopt,
                                           ui::AlertController::Style::actionSheet);
    std::weak_ptr<ApplicationSettingsViewController> weak = std::static_pointer_cast<ApplicationSettingsViewController>(
        shared_from_this());
    for (const auto& choice : photoChoices) {
        const auto status = choice.status;
        sheet->addAction(ui::AlertAction::make(foundation::localized(choice.title),
                                               ui::AlertAction::Style::defaultStyle, [weak, status](ui::AlertAction&) {
                                                   // The choice is stored before the controller is
                                                   // looked up, so it counts even if the page has gone
                                                   // by then; only the refresh is skipped.
                                                   photos::PhotoLibrary::shared().setAuthorizationStatus(
                                                       photos::AccessLevel::readWrite, status);
                                                   if (auto self = weak.lock())
                                                       self->refresh();
                                               }));
    }
    sheet->addAction(ui::AlertAction::make(foundation::localized("Cancel"), ui::AlertAction::Style::cancel));
    // Where the sheet is shown as a popover it needs a place to point at, here the whole photo
    // row.
    if (auto popover = sheet->popoverPresentationController()) {
        popover->setSourceView(photosRow_);
        popover->setSourceRect(photosRow_->bounds());
    }
    present(sheet, true);
}

// Loads the view first, because the rows exist only after loadView. Photo access is read at the
// same readWrite level that choosePhotoAccess sets; another level could show a different answer
// from the one just chosen.
void ApplicationSettingsViewController::refresh() {
    loadViewIfNeeded();
    const auto access = photos::PhotoLibrary::shared().authorizationStatus(photos::AccessLevel::readWrite);
    photosRow_->setValueText(photoAccessText(access));
    // A restricted permission is shown but cannot be changed from here, and the same holds for
    // tracking below.
    photosRow_->setRowEnabled(access != photos::AuthorizationStatus::restricted);
    const auto tracking = TrackingAuthorization::shared().trackingAuthorizationStatus();
    // Denied and not yet determined both show as off.
    trackingRow_->setOn(tracking == TrackingAuthorizationStatus::authorized);
    trackingRow_->setRowEnabled(tracking != TrackingAuthorizationStatus::restricted);
}

void ApplicationSettingsViewController::viewWillLayoutSubviews() {
    const gfx::Rect area = viewIfLoaded()->bounds();
    // The content keeps a margin on both sides but stops growing at 600 points and is then
    // centred. A width of 390 gives 358 with left at 16; a width of 1024 gives 600 with left at
    // 212.
    const double width = std::min(area.width() - 2 * margin, 600.0);
    const double left = area.midX() - width / 2;
    header_->setFrame({0, 0, area.width(), headerHeight});
    // Leaving 80 points free on both sides keeps the title centred and clear of the Done button,
    // which takes 72 of them and ends 8 short of the edge.
    titleLabel_->setFrame({80, 0, area.width() - 160, headerHeight});
    doneButton_->setFrame({area.width() - 80, 0, 72, headerHeight});
    double y = headerHeight + 28;
    sectionLabel_->setFrame({left + margin, y, width - 2 * margin, 18});
    // The heading starts at 84 and is 18 high, so the group at 108 leaves a gap of 6.
    y += 24;
    // The group's height and the row positions follow from this list, but the single separator
    // below is placed for exactly two rows.
    std::vector<std::shared_ptr<ui::View>> rows{photosRow_, trackingRow_};
    group_->setFrame({left, y, width, SwitchRow::height * double(rows.size())});
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i]->setFrame({0, SwitchRow::height * double(i), width, SwitchRow::height});
    // Lies on the line between the rows, indented by the margin on the left and running to the
    // group's right edge.
    rowSeparator_->setFrame({margin, SwitchRow::height, width - margin, 0.5});
}

} // namespace services
