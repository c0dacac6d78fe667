#pragma once
// The platform's settings screen for this application, opened through the application-settings
// URL: what the application may access, changeable here and kept where those answers live.
//   Photos    the photo-library access (photos::PhotoLibrary, read and write): a tap offers
//             All Photos, Selected Photos, None and Ask Next Time; fixed while restricted.
//   Tracking  "Allow Tracking" switch: authorized when on, denied when off (TrackingAuthorization);
//             dimmed and fixed while the device profile restricts tracking.
// The screen is a full-screen card with the application's name and "Done".
#include "platform/ui/views/Label.h"
#include "platform/ui/controllers/ViewController.h"

namespace services {

class SwitchRow;
class ValueRow;

class ApplicationSettingsViewController : public ui::ViewController {
public:
    ApplicationSettingsViewController();

    // Presents a new settings screen over the key window's topmost screen; false when there is
    // none, or when a settings screen is already showing.
    [[nodiscard]] static bool presentOverKeyWindow();
    // The screen on screen, if any (tests).
    static std::shared_ptr<ApplicationSettingsViewController> onScreen();

    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewWillLayoutSubviews() override;

    // Reads the answers again into the rows.
    void refresh();

private:
    std::shared_ptr<ui::View> header_;
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::View> doneButton_;
    std::shared_ptr<ui::Label> sectionLabel_;
    std::shared_ptr<ui::View> group_;
    void choosePhotoAccess();

    std::shared_ptr<ValueRow> photosRow_;
    std::shared_ptr<SwitchRow> trackingRow_;
    std::shared_ptr<ui::View> rowSeparator_;
};

} // namespace services
