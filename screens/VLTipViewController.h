#pragma once
// The one-time tip screen of a tool: which photos suit it and which do not, two example images
// for each side. The home menu presents it (segue "PresentTipsView") and sets `type` and
// `delegate` first. Close dismisses it; confirm dismisses it and tells the delegate to go on to
// the photo picker at once, without waiting for the dismissal.
#include "screens/VLMenu.h"
#include "kit/VLRoundImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/controllers/ViewController.h"

#include <memory>
#include <string>
#include <vector>

namespace velmira {

class VLTipViewControllerDelegate {
public:
    virtual ~VLTipViewControllerDelegate() = default;
    virtual void openPhotoPicker() = 0;
};

struct TipContent {
    std::string title;
    std::string suitableText;
    std::string unsuitableText;
    std::vector<std::string> suitableImageNames;
    std::vector<std::string> unsuitableImageNames;
};

class VLTipViewController : public ui::ViewController {
public:
    static const ui::ClassInfo& staticClassInfo();
    const ui::ClassInfo& classInfo() const override { return staticClassInfo(); }

    std::weak_ptr<VLTipViewControllerDelegate> delegate;
    VLMenu type = VLMenu::superResolution;

    // Outlets.
    std::shared_ptr<ui::Label> titleLabel;
    std::shared_ptr<ui::Label> suitableDescriptionLabel;
    std::shared_ptr<ui::Label> unsuitableDescriptionLabel;
    std::vector<std::shared_ptr<VLRoundImageView>> suitableImageViews;
    std::vector<std::shared_ptr<VLRoundImageView>> unsuitableImageViews;

    void viewDidLoad() override;

    // The texts are the English keys of the interface texts; showTipContent() shows them localised.
    static TipContent tipContent(VLMenu type);
    void showTipContent(const TipContent& content);

    // Actions.
    void dismissView(const std::shared_ptr<ui::Object>& sender);
    void understandRule(const std::shared_ptr<ui::Object>& sender);
};

} // namespace velmira
