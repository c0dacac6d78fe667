#pragma once
// A scene session: what the platform keeps about one scene of the application (its identifier,
// role and configuration), also while the scene is disconnected.
#include "platform/ui/application/SceneConfiguration.h"

#include <memory>
#include <string>

namespace ui {

class WindowScene;

class SceneSession {
public:
    SceneSession(std::string persistentIdentifier, SceneSessionRole role)
        : identifier_(std::move(persistentIdentifier)), role_(role) {}

    const std::string& persistentIdentifier() const { return identifier_; }
    SceneSessionRole role() const { return role_; }
    const SceneConfiguration& configuration() const { return configuration_; }
    void setConfiguration(SceneConfiguration configuration) { configuration_ = std::move(configuration); }
    std::shared_ptr<WindowScene> scene() const { return scene_.lock(); }
    void setScene(std::weak_ptr<WindowScene> scene) { scene_ = std::move(scene); }

private:
    std::string identifier_;
    SceneSessionRole role_;
    SceneConfiguration configuration_;
    std::weak_ptr<WindowScene> scene_;
};

} // namespace ui
