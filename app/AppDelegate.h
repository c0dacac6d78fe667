#pragma once
// The application's delegate: at launch it configures the app-services client (analytics, crash
// reporting, remote configuration) and sets the interface language to the environment's; it
// names the scene configuration a connecting scene uses. Its window is the scene delegate's,
// copied whenever a scene connects.
#include "platform/ui/application/ApplicationDelegate.h"
#include "platform/ui/objects/ClassInfo.h"
#include "platform/ui/gestures/Responder.h"
#include "platform/ui/views/Window.h"

#include <memory>

namespace velmira {

class AppDelegate : public ui::Responder, public ui::ApplicationDelegate {
public:
    static const ui::ClassInfo& staticClassInfo();
    const ui::ClassInfo& classInfo() const override { return staticClassInfo(); }

    std::shared_ptr<ui::Window> window;

    bool didFinishLaunching(ui::Application& application, const ui::LaunchOptions& options) override;
    ui::SceneConfiguration configurationForConnecting(ui::Application& application, ui::SceneSession& session,
                                                      const ui::SceneConnectionOptions& options) override;
    void didDiscardSceneSessions(ui::Application&, const std::vector<std::shared_ptr<ui::SceneSession>>&) override {}
};

} // namespace velmira
