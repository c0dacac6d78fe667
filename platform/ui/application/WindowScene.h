#pragma once
// A window scene: one instance of the application's interface, with its windows, its delegate
// and its activation state. Moving between states calls the delegate for every step on the way
// (background -> foreground inactive -> foreground active, and back).
#include "platform/graphics/Geometry.h"
#include "platform/ui/application/WindowSceneDelegate.h"

#include <memory>
#include <vector>

namespace ui {

class Window;

class WindowScene : public std::enable_shared_from_this<WindowScene> {
public:
    enum class ActivationState { unattached, foregroundActive, foregroundInactive, background };

    explicit WindowScene(std::shared_ptr<SceneSession> session) : session_(std::move(session)) {}

    const std::shared_ptr<SceneSession>& session() const { return session_; }
    std::shared_ptr<WindowSceneDelegate> delegate() const { return delegate_; }
    void setDelegate(std::shared_ptr<WindowSceneDelegate> delegate) { delegate_ = std::move(delegate); }

    ActivationState activationState() const { return state_; }
    void setActivationState(ActivationState state);

    // The screen the scene shows on.
    gfx::Rect screenBounds() const;
    std::vector<std::shared_ptr<Window>> windows() const;
    void addWindow(const std::shared_ptr<Window>& window);

private:
    std::shared_ptr<SceneSession> session_;
    // The scene keeps its delegate for as long as it lives.
    std::shared_ptr<WindowSceneDelegate> delegate_;
    ActivationState state_ = ActivationState::unattached;
    std::vector<std::weak_ptr<Window>> windows_;
};

} // namespace ui
