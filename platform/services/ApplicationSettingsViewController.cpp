#include "platform/services/ApplicationSettingsViewController.h"

#include "platform/foundation/DeviceProfile.h"
#include "platform/foundation/Localization.h"
#include "platform/services/BundleInfo.h"
#include "platform/services/PresentingScreen.h"
#include "platform/services/PromptViewController.h"
#include "platform/services/SwitchRow.h"
#include "platform/services/TrackingAuthorization.h"
#include "platform/ui/Button.h"

#include <algorithm>

namespace services {

namespace {

std::weak_ptr<ApplicationSettingsViewController> current;

constexpr double headerHeight = 56;
constexpr double margin = 16;

bool dark() { return foundation::DeviceProfile::current().appearance == foundation::Appearance::dark; }
gfx::Color groupedBackground() { return dark() ? gfx::Color::black() : gfx::Color::rgb(242, 242, 247); }
gfx::Color rowBackground() { return dark() ? gfx::Color::rgb(28, 28, 30) : gfx::Color::white(); }
gfx::Color secondaryText() { return gfx::Color::secondaryLabel(); }

} // namespace

ApplicationSettingsViewController::ApplicationSettingsViewController() {
    setModalPresentationStyle(ui::ModalPresentationStyle::fullScreen);
}

bool ApplicationSettingsViewController::presentOverKeyWindow() {
    if (current.lock())
        return false;
    auto from = presentingScreen();
    if (!from)
        return false;
    auto settings = std::make_shared<ApplicationSettingsViewController>();
    from->present(settings, true);
    if (!settings->presentingViewController())
        return false;
    current = settings;
    return true;
}

std::shared_ptr<ApplicationSettingsViewController> ApplicationSettingsViewController::onScreen() { return current.lock(); }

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
    std::weak_ptr<ApplicationSettingsViewController> weak =
        std::static_pointer_cast<ApplicationSettingsViewController>(shared_from_this());
    done->addAction([weak](ui::Control&) {
        if (auto self = weak.lock())
            self->dismiss(true);
    }, ui::touchUpInside);
    header_->addSubview(done);
    doneButton_ = done;

    sectionLabel_ = ui::Label::make();
    std::string section = foundation::localized("ALLOW {app} TO ACCESS");
    if (auto at = section.find("{app}"); at != std::string::npos)
        section.replace(at, 5, applicationDisplayName());
    sectionLabel_->setText(section);
    sectionLabel_->setFont(gfx::Font::systemFont(13));
    sectionLabel_->setTextColor(secondaryText());
    root->addSubview(sectionLabel_);

    group_ = ui::View::make();
    group_->setBackgroundColor(rowBackground());
    group_->layer()->setCornerRadius(10);
    group_->setClipsToBounds(true);
    root->addSubview(group_);

    trackingRow_ = std::make_shared<SwitchRow>(foundation::localized("Allow Tracking"));
    trackingRow_->onChange = [](bool on) {
        TrackingAuthorization::shared().setTrackingAuthorizationStatus(on ? TrackingAuthorizationStatus::authorized
                                                                          : TrackingAuthorizationStatus::denied);
    };
    group_->addSubview(trackingRow_);
    setView(root);
}

void ApplicationSettingsViewController::viewWillAppear(bool) { refresh(); }

void ApplicationSettingsViewController::refresh() {
    loadViewIfNeeded();
    const auto tracking = TrackingAuthorization::shared().trackingAuthorizationStatus();
    trackingRow_->setOn(tracking == TrackingAuthorizationStatus::authorized);
    trackingRow_->setRowEnabled(tracking != TrackingAuthorizationStatus::restricted);
}

void ApplicationSettingsViewController::viewWillLayoutSubviews() {
    const gfx::Rect area = viewIfLoaded()->bounds();
    const double width = std::min(area.width() - 2 * margin, 600.0);
    const double left = area.midX() - width / 2;
    header_->setFrame({0, 0, area.width(), headerHeight});
    titleLabel_->setFrame({80, 0, area.width() - 160, headerHeight});
    doneButton_->setFrame({area.width() - 80, 0, 72, headerHeight});
    double y = headerHeight + 28;
    sectionLabel_->setFrame({left + margin, y, width - 2 * margin, 18});
    y += 24;
    std::vector<std::shared_ptr<ui::View>> rows{trackingRow_};
    group_->setFrame({left, y, width, SwitchRow::height * double(rows.size())});
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i]->setFrame({0, SwitchRow::height * double(i), width, SwitchRow::height});
}

} // namespace services
