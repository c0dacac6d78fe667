#pragma once
// What a scene is made of: a configuration name, the session's role, and (from the application's
// scene manifest when the delegate leaves them out) the storyboard that builds its window and the
// class of its delegate.
#include <string>

namespace ui {

enum class SceneSessionRole { windowApplication, windowExternalDisplay };

struct SceneConfiguration {
    std::string name;
    SceneSessionRole role = SceneSessionRole::windowApplication;
    std::string storyboardName;
    std::string delegateClassName;
};

} // namespace ui
