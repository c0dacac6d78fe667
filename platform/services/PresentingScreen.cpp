#include "platform/services/PresentingScreen.h"

#include "platform/photos/PresentingController.h"

namespace services {

std::shared_ptr<ui::ViewController> topmostScreen(std::shared_ptr<ui::ViewController> from) {
    if (!from)
        return nullptr;
    auto screen = from->rootAncestor();
    // A screen on its way out cannot present; the one below it takes its place.
    while (auto presented = screen->presentedViewController()) {
        if (presented->isBeingDismissed())
            break;
        screen = presented;
    }
    return screen;
}

std::shared_ptr<ui::ViewController> presentingScreen() { return photos::topmostPresentingController(); }

} // namespace services
