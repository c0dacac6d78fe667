#pragma once
// The settings screen, presented by the home menu: a static table of four rows. Row 0 opens the
// developer's page, row 1 offers the contact sheet (the messaging app, e-mail or cancel), row 2
// opens the privacy policy in the interface language, and row 3, hidden until the consent client
// says privacy options are required, shows its privacy-options form. The screen stores nothing.
// Swiping the sheet down calls `onDismiss`. Main thread only.
#include "platform/ui/controllers/PresentationController.h"
#include "platform/ui/views/TableViewCell.h"
#include "platform/ui/controllers/TableViewController.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace velmira {

class VLSettingViewController : public ui::TableViewController, public ui::AdaptivePresentationControllerDelegate {
public:
    static const ui::ClassInfo& staticClassInfo();
    const ui::ClassInfo& classInfo() const override { return staticClassInfo(); }

    // Outlet collection: the rows' cells; the last one is the privacy-options row.
    std::vector<std::shared_ptr<ui::TableViewCell>> cells;
    // Called when the user dismisses the sheet by swiping it down.
    std::function<void()> onDismiss;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void tableViewDidSelectRow(ui::TableView& tableView, ui::IndexPath indexPath) override;
    void presentationControllerDidDismiss(ui::PresentationController& controller) override;

private:
    void showContactSheet();
    void showPrivacyOptions();
};

// Opens a link through the application object when the text forms a URL; nothing otherwise.
void openLink(const std::string& text);

} // namespace velmira
