/*
 * Carries a request from the tapped tile to the processing screen. The tap stores the tool, and
 * the photo picker then opens either directly or when the tip screen calls openPhotoPicker() back
 * as its delegate. The picker's completion stores the photo and performs the segue, and
 * prepareForSegue() copies both into the next screen. The steps share only _selectedMunu and
 * _selectedImage, so each must be set before the segue that reads it.
 */
#include "screens/VLMenuViewController.h"

#include "kit/VLRoundUIView.h"
#include "platform/foundation/DeviceProfile.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/MainQueue.h"
#include "platform/foundation/OperatingSystemVersion.h"
#include "platform/components/Defaults.h"
#include "platform/ui/controllers/AlertController.h"
#include "platform/ui/scenes/Outlets.h"
#include "platform/ui/scenes/StoryboardSegue.h"
#include "screens/VLPhotoPicker.h"
#include "screens/VLProcessViewController.h"
#include "screens/compareDottedNumbers.h"

namespace velmira {

namespace {

// The processor index from which the device runs the heavy super-resolution model.
constexpr int heavyModelProcessorIndex = 13;

} // namespace

const ui::ClassInfo& VLMenuViewController::staticClassInfo() {
    static const ui::ClassInfo info = [] {
        ui::ClassInfo c("VLMenuViewController", &ViewController::staticClassInfo());
        ui::registerOutlet(c, "colorizerView", &VLMenuViewController::colorizerView);
        ui::registerOutlet(c, "removeAdConstraints", &VLMenuViewController::removeAdConstraints);
        ui::registerOutlet(c, "activeAdConstraints", &VLMenuViewController::activeAdConstraints);
        c.action<VLMenuViewController>("navigateToEnhanceViews:", &VLMenuViewController::navigateToEnhanceViews)
            .action<VLMenuViewController>("openSetting:", &VLMenuViewController::openSetting)
            .action<VLMenuViewController>("unwindMenuView:", &VLMenuViewController::unwindMenuView);
        return c;
    }();
    return info;
}

void VLMenuViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    if (!foundation::isOperatingSystemAtLeast({15, 0, 0})) {
        std::weak_ptr<VLMenuViewController> weak = self();
        // The tile is hidden in a later turn of the main queue, after loading has returned. The
        // weak pointer lets the menu go away in the meantime.
        foundation::mainQueue().async([weak] {
            if (auto menu = weak.lock(); menu && menu->colorizerView)
                menu->colorizerView->setHidden(true);
        });
    }
}

void VLMenuViewController::viewDidAppear(bool animated) {
    ViewController::viewDidAppear(animated);
    adsViewDidAppear();
}

void VLMenuViewController::viewDidLayoutSubviews() {
    ViewController::viewDidLayoutSubviews();
    adsViewDidLayoutSubviews();
}

void VLMenuViewController::adsViewDidLayoutSubviews() {
    // One constraint is switched off before the other is switched on, so the two layouts are not
    // active together. Repeated layout passes end in the same state.
    if (activeAdConstraints)
        activeAdConstraints->setActive(false);
    if (removeAdConstraints)
        removeAdConstraints->setActive(true);
}

void VLMenuViewController::navigateToEnhanceViews(const std::shared_ptr<ui::Object>& sender) { selectMenu(sender); }

void VLMenuViewController::openSetting(const std::shared_ptr<ui::Object>&) {}

void VLMenuViewController::unwindMenuView(const std::shared_ptr<ui::Object>&) { adsViewDidLayoutSubviews(); }

void VLMenuViewController::selectMenu(const std::shared_ptr<ui::Object>& sender) {
    auto tile = std::dynamic_pointer_cast<ui::View>(sender);
    // A sender that is not a view counts as tag 0, and a tag other than 1 or 2, such as 5, also
    // selects super resolution.
    int tag = tile ? tile->tag() : 0;
    _selectedMunu = tag == 2 ? VLMenu::lowerResolution : tag == 1 ? VLMenu::colorize : VLMenu::superResolution;

    if (_selectedMunu == VLMenu::colorize) {
        if (auto message = colorizeAvailabilityMessage()) {
            auto alert = ui::AlertController::make("", *message, ui::AlertController::Style::alert);
            alert->addAction(ui::AlertAction::make(foundation::localized("OK"), ui::AlertAction::Style::cancel));
            present(alert, true);
            return;
        }
    }
    if (hasSeenTip(_selectedMunu))
        openPhotoPicker();
    else
        performSegue("PresentTipsView", shared_from_this());
}

std::optional<std::string> VLMenuViewController::colorizeAvailabilityMessage() const {
    const std::string version = foundation::DeviceProfile::current().systemVersion;
    if (!version.empty() && compareDottedNumbers("15.0", version) == foundation::ComparisonResult::orderedAscending)
        return foundation::localized("Sorry, colorizer works above iOS 15.0");
    return std::nullopt;
}

bool VLMenuViewController::hasSeenTip(VLMenu menu) const {
    // Lower resolution has no tip screen, so it counts as seen without a look at the defaults.
    if (menu == VLMenu::lowerResolution)
        return true;
    components::Defaults defaults;
    std::string key(menu.caseName());
    // Only the exact string "true" counts as seen; a missing key or another value shows the tip
    // again. openPhotoPicker() writes the same string under the same case name.
    return defaults.has(key) && defaults.get<std::string>(key) == "true";
}

void VLMenuViewController::openPhotoPicker() {
    // Written before the picker opens, so cancelling the picker does not bring the tip back.
    components::Defaults().set<std::string>(std::string(_selectedMunu.caseName()), "true");
    VLPhotoPicker::shared()->present(self(), 0, pickerCompletion());
}

VLMenuViewController::PickerCompletion VLMenuViewController::pickerCompletion() {
    std::weak_ptr<VLMenuViewController> weak = self();
    return [weak](std::shared_ptr<ui::Image> image, std::optional<foundation::URL>) {
        // Leaving here keeps the earlier _selectedImage, so the movie answer for a photo can
        // neither clear it nor push a second processing screen.
        if (!image)
            return;
        if (auto menu = weak.lock()) {
            // Stored first, because the segue leads to prepareForSegue(), which reads it.
            menu->_selectedImage = std::move(image);
            menu->performSegue("ShowProcessView", menu);
        }
    };
}

void VLMenuViewController::prepareForSegue(ui::StoryboardSegue& segue, const std::shared_ptr<ui::Object>&) {
    // The destination's class decides what is handed over. The processing screen reads the tool,
    // the option and the source image in its viewDidLoad(), so they have to be in place before its
    // view loads.
    if (auto process = std::dynamic_pointer_cast<VLProcessViewController>(segue.destination())) {
        process->type = _selectedMunu;
        // A processor index of 13 starts super resolution at high; with 12, or with another tool,
        // the destination keeps its own default option.
        if (_selectedMunu == VLMenu::superResolution
            && foundation::DeviceProfile::current().processorIndex >= heavyModelProcessorIndex)
            process->scalerOption = ScalerOption::high;
        process->sourceImage = _selectedImage;
        // The crop starts out as the whole photo, so processing works even if the user never opens
        // the cropper.
        process->_croppedImage = _selectedImage;
    } else if (auto tip = std::dynamic_pointer_cast<VLTipViewController>(segue.destination())) {
        tip->delegate = std::static_pointer_cast<VLTipViewControllerDelegate>(self());
        tip->type = _selectedMunu;
    }
}

} // namespace velmira
