#pragma once
// What a window scene tells its delegate, in the platform's order: will connect (the window from
// the storyboard is already set), will enter foreground, did become active, will resign active,
// did enter background, did disconnect. A delegate that keeps a window answers window() and
// setWindow(); the platform gives it the window it built before the scene connects.
#include "platform/ui/application/SceneSession.h"

#include <memory>
#include <string>
#include <vector>

namespace ui {

class Window;
class WindowScene;

// What the platform hands over when a scene connects (nothing the application reads yet).
struct SceneConnectionOptions {
    std::vector<std::string> urls;
};

class WindowSceneDelegate {
public:
    virtual ~WindowSceneDelegate() = default;

    virtual std::shared_ptr<Window> window() const { return nullptr; }
    virtual void setWindow(std::shared_ptr<Window>) {}

    virtual void sceneWillConnect(WindowScene&, SceneSession&, const SceneConnectionOptions&) {}
    virtual void sceneDidDisconnect(WindowScene&) {}
    virtual void sceneWillEnterForeground(WindowScene&) {}
    virtual void sceneDidBecomeActive(WindowScene&) {}
    virtual void sceneWillResignActive(WindowScene&) {}
    virtual void sceneDidEnterBackground(WindowScene&) {}
};

} // namespace ui
