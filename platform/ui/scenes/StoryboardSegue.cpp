/*
 * Performs a declared move between two controllers by pushing or presenting the destination. A
 * show without a navigation controller falls through to the modal path.
 */
#include "platform/ui/scenes/StoryboardSegue.h"

#include "platform/ui/controllers/NavigationController.h"

namespace ui {

const ClassInfo& StoryboardSegue::staticClassInfo() {
    static const ClassInfo info("StoryboardSegue", &Object::staticClassInfo());
    return info;
}

StoryboardSegue::StoryboardSegue(std::string identifier, std::shared_ptr<ViewController> source,
                                 std::shared_ptr<ViewController> destination, Kind kind,
                                 std::optional<ModalPresentationStyle> style, bool animated)
    : identifier_(std::move(identifier)), source_(std::move(source)), destination_(std::move(destination)), kind_(kind),
      style_(style), animated_(animated) {}

void StoryboardSegue::perform() {
    if (!source_ || !destination_ || kind_ == Kind::unwind)
        return;
    if (kind_ == Kind::show) {
        // The source may itself be the navigation controller, so that is tried before asking for
        // the one it belongs to.
        auto navigation = std::dynamic_pointer_cast<NavigationController>(source_);
        if (!navigation)
            navigation = source_->navigationController();
        if (navigation)
            return navigation->pushViewController(destination_, animated_);
    }
    // Set before presenting; without a declared style the destination keeps its own.
    if (style_)
        destination_->setModalPresentationStyle(*style_);
    source_->present(destination_, animated_);
}

} // namespace ui
