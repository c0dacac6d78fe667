#pragma once
// What the application tells its delegate at launch: launching has finished (with the launch
// options), which configuration a connecting scene uses, and which scene sessions the user threw
// away.
#include "platform/ui/application/SceneConfiguration.h"
#include "platform/ui/application/WindowSceneDelegate.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ui {

class Application;

using LaunchOptions = std::map<std::string, std::string>;

class ApplicationDelegate {
public:
    virtual ~ApplicationDelegate() = default;

    virtual bool didFinishLaunching(Application&, const LaunchOptions&) { return true; }
    // The configuration of the manifest's first scene unless the delegate knows better.
    virtual SceneConfiguration configurationForConnecting(Application& application, SceneSession& session,
                                                          const SceneConnectionOptions& options);
    virtual void didDiscardSceneSessions(Application&, const std::vector<std::shared_ptr<SceneSession>>&) {}
};

} // namespace ui
