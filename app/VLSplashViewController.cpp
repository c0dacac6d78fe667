/*
 * Waits on the splash, then presents the main navigation over it. A timer and the app-open ad
 * manager's callback both lead to presentMainNavigation, which checks the window's state when it
 * runs.
 */
#include "app/VLSplashViewController.h"

#include "platform/foundation/MainQueue.h"
#include "platform/ui/scenes/Storyboard.h"
#include "platform/ui/views/Window.h"

namespace velmira {

const ui::ClassInfo& VLSplashViewController::staticClassInfo() {
    static const ui::ClassInfo info("VLSplashViewController", &ViewController::staticClassInfo());
    return info;
}

void VLSplashViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    auto self = std::static_pointer_cast<VLSplashViewController>(shared_from_this());
    // The manager has a single delegate slot, so a splash that loads later takes over from an
    // earlier one.
    AppOpenAdManager::shared().appOpenAdManagerDelegate = self;
    // The step keeps the splash alive until it has run.
    foundation::mainQueue().asyncAfter(displayDuration, [self] { self->presentMainNavigation(); });
}

void VLSplashViewController::appOpenAdManagerAdDidComplete() { presentMainNavigation(); }

void VLSplashViewController::presentMainNavigation() {
    auto window = this->window();
    // Once the launch setup has made the main navigation the root, this splash is no longer the
    // window's root, and a timer still pending ends here without presenting a second navigation.
    if (!window || window->rootViewController().get() != this)
        return;
    auto board = storyboard();
    if (!board)
        return;
    std::shared_ptr<ui::ViewController> navigation;
    // A storyboard that cannot build the screen leaves the splash showing instead of letting the
    // exception escape into the main queue.
    try {
        navigation = board->instantiateViewController("topNavigationController");
    } catch (const std::exception&) {
        return;
    }
    if (!navigation)
        return;
    navigation->setModalPresentationStyle(ui::ModalPresentationStyle::fullScreen);
    present(navigation, true, {});
}

} // namespace velmira
