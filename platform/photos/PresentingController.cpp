/*
 * Follows the chain of presented controllers from the key window's root to its end.
 */
#include "platform/photos/PresentingController.h"

#include "platform/ui/application/Application.h"
#include "platform/ui/views/Window.h"

namespace photos {

std::shared_ptr<ui::ViewController> topmostPresentingController() {
    auto window = ui::Application::shared().keyWindow();
    if (!window)
        return nullptr;
    auto controller = window->rootViewController();
    // The walk stops below a controller on its way out, which would take anything presented over
    // it along.
    while (controller && controller->presentedViewController()
           && !controller->presentedViewController()->isBeingDismissed())
        controller = controller->presentedViewController();
    return controller;
}

} // namespace photos
