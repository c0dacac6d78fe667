/*
 * Moves a scene to a requested activation state through the states in between, and keeps the list
 * of its windows. The list holds weak references, so the scene does not keep a window alive:
 * windows() skips those that are gone and addWindow() drops them before it adds another.
 */
#include "platform/ui/application/WindowScene.h"

#include "platform/ui/views/Screen.h"
#include "platform/ui/views/Window.h"

namespace ui {

gfx::Rect WindowScene::screenBounds() const { return Screen::main().bounds(); }

std::vector<std::shared_ptr<Window>> WindowScene::windows() const {
    std::vector<std::shared_ptr<Window>> list;
    for (auto& weak : windows_)
        if (auto window = weak.lock())
            list.push_back(window);
    return list;
}

void WindowScene::addWindow(const std::shared_ptr<Window>& window) {
    std::erase_if(windows_, [](auto& w) { return w.expired(); });
    windows_.push_back(window);
}

void WindowScene::setActivationState(ActivationState state) {
    using S = ActivationState;
    // A delegate call may release the last outside reference to the scene; this one keeps it alive
    // until the loop ends. A shared_ptr must already own the scene.
    auto keep = shared_from_this();
    // One step at a time, each with its delegate call.
    while (state_ != state) {
        S from = state_;
        // From foregroundActive to background takes two rounds, by way of foregroundInactive; so
        // does unattached to foregroundActive.
        S to = from == S::foregroundActive                                   ? S::foregroundInactive
             : from == S::foregroundInactive && state == S::foregroundActive ? S::foregroundActive
             : from == S::foregroundInactive                                 ? S::background
                                                                             : S::foregroundInactive;
        if (from == S::foregroundInactive && state == S::unattached)
            to = S::background;
        if (from == S::background && state == S::unattached)
            to = S::unattached;
        // Set before the call, so that the delegate reads the new state. Without a delegate the
        // state still moves.
        state_ = to;
        if (!delegate_)
            continue;
        if (from == S::foregroundActive)
            delegate_->sceneWillResignActive(*this);
        else if (to == S::foregroundActive)
            delegate_->sceneDidBecomeActive(*this);
        else if (to == S::background)
            delegate_->sceneDidEnterBackground(*this);
        else if (to == S::foregroundInactive)
            delegate_->sceneWillEnterForeground(*this);
        else if (to == S::unattached)
            delegate_->sceneDidDisconnect(*this);
    }
}

} // namespace ui
