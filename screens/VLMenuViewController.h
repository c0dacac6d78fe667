#pragma once
// The home menu: the root screen of the main navigation and the start of every request. A tap
// on one of the three tool tiles chooses the tool (the tile's tag: 0 super resolution, 1
// colorize, 2 lower resolution), refuses colorize below system 15.0, shows the tool's one-time
// tip screen until the user has confirmed it once, opens the photo picker and, with the picked
// photo, pushes the processing screen ("ShowProcessView"). The screen keeps no banner area: its
// layout holds `removeAdConstraints` active and `activeAdConstraints` inactive.
//
// The consent flow belongs to this screen too; its operations are declared here and defined with
// the consent handling (consent/VLMenuViewController+Consent.cpp).
#include "screens/VLMenu.h"
#include "screens/VLTipViewController.h"
#include "platform/foundation/URL.h"
#include "platform/ui/views/Image.h"
#include "platform/ui/views/LayoutConstraint.h"
#include "platform/ui/controllers/ViewController.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace velmira {

class VLRoundUIView;

class VLMenuViewController : public ui::ViewController, public VLTipViewControllerDelegate {
public:
    static const ui::ClassInfo& staticClassInfo();
    const ui::ClassInfo& classInfo() const override { return staticClassInfo(); }

    // Outlets.
    std::shared_ptr<VLRoundUIView> colorizerView;
    std::shared_ptr<ui::LayoutConstraint> removeAdConstraints;
    std::shared_ptr<ui::LayoutConstraint> activeAdConstraints;

    // The request under way: the chosen tool and the photo the picker delivered last.
    VLMenu _selectedMunu = VLMenu::superResolution;
    std::shared_ptr<ui::Image> _selectedImage;
    // The first appearance is still to come (read and cleared by the consent flow).
    bool initialize = true;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidLayoutSubviews() override;
    void prepareForSegue(ui::StoryboardSegue& segue, const std::shared_ptr<ui::Object>& sender) override;

    // Actions.
    void navigateToEnhanceViews(const std::shared_ptr<ui::Object>& sender);
    void openSetting(const std::shared_ptr<ui::Object>& sender);
    void unwindMenuView(const std::shared_ptr<ui::Object>& segue);

    void selectMenu(const std::shared_ptr<ui::Object>& sender);
    // The colorize gate's message, or nothing when colorize may run.
    [[nodiscard]] std::optional<std::string> colorizeAvailabilityMessage() const;
    bool hasSeenTip(VLMenu menu) const;
    // VLTipViewControllerDelegate: marks the tool's tip as seen and opens the photo picker.
    void openPhotoPicker() override;

    // What the photo picker calls back with; it holds the menu weakly.
    using PickerCompletion = std::function<void(std::shared_ptr<ui::Image>, std::optional<foundation::URL>)>;
    PickerCompletion pickerCompletion();

    // The consent flow (consent/VLMenuViewController+Consent.cpp).
    void requestConsentAndStartAds();
    void adsViewDidAppear();
    // Starts the ad-network client once per run (any thread; the start happens on the main queue).
    void startAdNetworkClientIfNeeded();
    // Keeps the layout without a banner area.
    void adsViewDidLayoutSubviews();

private:
    std::shared_ptr<VLMenuViewController> self() {
        return std::static_pointer_cast<VLMenuViewController>(shared_from_this());
    }
};

} // namespace velmira
