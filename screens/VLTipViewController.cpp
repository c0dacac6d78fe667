/*
 * Fills a tip screen with one of two fixed sets of texts and pictures and reports the user's
 * consent to go on. Loading the view turns `type` into a TipContent, which showTipContent()
 * spreads over the outlets. From there the user leaves through one of two actions, and only
 * understandRule() informs the delegate.
 */
#include "screens/VLTipViewController.h"

#include "platform/foundation/Localization.h"
#include "platform/ui/scenes/Outlets.h"

namespace velmira {

const ui::ClassInfo& VLTipViewController::staticClassInfo() {
    static const ui::ClassInfo info = [] {
        ui::ClassInfo c("VLTipViewController", &ViewController::staticClassInfo());
        ui::registerOutlet(c, "titleLabel", &VLTipViewController::titleLabel);
        ui::registerOutlet(c, "suitableDescriptionLabel", &VLTipViewController::suitableDescriptionLabel);
        ui::registerOutlet(c, "unsuitableDescriptionLabel", &VLTipViewController::unsuitableDescriptionLabel);
        // A collection outlet is a vector, and the order of its views decides which example
        // picture each one gets.
        ui::registerOutletCollection(c, "suitableImageViews", &VLTipViewController::suitableImageViews);
        ui::registerOutletCollection(c, "unsuitableImageViews", &VLTipViewController::unsuitableImageViews);
        c.action<VLTipViewController>("dismissView:", &VLTipViewController::dismissView)
            .action<VLTipViewController>("understandRule:", &VLTipViewController::understandRule);
        return c;
    }();
    return info;
}

void VLTipViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    // `type` is read once, here; changing it later has no effect unless showTipContent() is called
    // again.
    showTipContent(tipContent(type));
}

// Super resolution has its own set, and every other tool gets the colorize set. The texts double
// as lookup keys, so editing one here without its localisation entry loses the translation.
TipContent VLTipViewController::tipContent(VLMenu type) {
    if (type == VLMenu::superResolution)
        return {"Enhance Tips",
                "Portraits, Low-reslution and Old photos",
                "High resolution, Serveraly damaged and Difficulty to recognize the face",
                {"sr_suitable_1", "sr_suitable_2"},
                {"sr_unsuitable_1", "sr_unsuitable_2"}};
    return {"Colorize Tips",
            "Clear outline, black and white photos",
            "Colorful, severely damaged, difficult to recognize the face",
            {"colorize_suitable_1", "colorize_suitable_2"},
            {"colorize_unsuitable_1", "colorize_unsuitable_2"}};
}

void VLTipViewController::showTipContent(const TipContent& content) {
    // A label that the scene does not connect is skipped, and the rest is still filled.
    if (titleLabel)
        titleLabel->setText(foundation::localized(content.title));
    if (suitableDescriptionLabel)
        suitableDescriptionLabel->setText(foundation::localized(content.suitableText));
    if (unsuitableDescriptionLabel)
        unsuitableDescriptionLabel->setText(foundation::localized(content.unsuitableText));
    // View i shows image i; views beyond the names are left as they are.
    auto fill = [](const std::vector<std::shared_ptr<VLRoundImageView>>& views, const std::vector<std::string>& names) {
        // The shorter list sets the limit: with three views and two names the third view is
        // untouched, and with one view the second name goes unused.
        for (size_t i = 0; i < views.size() && i < names.size(); ++i)
            views[i]->setImage(ui::Image::named(names[i]));
    };
    fill(suitableImageViews, content.suitableImageNames);
    fill(unsuitableImageViews, content.unsuitableImageNames);
}

void VLTipViewController::dismissView(const std::shared_ptr<ui::Object>&) { dismiss(true); }

void VLTipViewController::understandRule(const std::shared_ptr<ui::Object>&) {
    auto keep = shared_from_this(); // the dismissal may release this screen
    dismiss(true);
    // `delegate` is a member, so it can be read after the dismissal only because `keep` holds the
    // screen. If the delegate has gone, the screen just closes.
    if (auto told = delegate.lock())
        told->openPhotoPicker();
}

} // namespace velmira
