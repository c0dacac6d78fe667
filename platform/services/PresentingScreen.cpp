#include "platform/services/PresentingScreen.h"

#include "platform/ui/Application.h"
#include "platform/ui/Window.h"

namespace services {

std::shared_ptr<ui::ViewController> topmostScreen(std::shared_ptr<ui::ViewController> from) {
    if (!from)
        return nullptr;
    auto screen = from->rootAncestor();
    while (auto presented = screen->presentedViewController())
        screen = presented;
    return screen;
}

std::shared_ptr<ui::ViewController> presentingScreen() {
    auto window = ui::Application::shared().keyWindow();
    return window ? topmostScreen(window->rootViewController()) : nullptr;
}

} // namespace services
