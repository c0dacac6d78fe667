#pragma once
// The application object: its delegate, its scenes and windows, the key window, and opening URLs.
//
// launch() runs the platform's launch sequence for an application delegate class: the delegate
// is made by class name and told that launching has finished; then one scene connects: the
// delegate picks its configuration, the scene manifest supplies the storyboard and the scene
// delegate class the configuration leaves out, the storyboard's initial screen becomes the root
// of a new window handed to the scene delegate, the scene delegate hears that the scene connects,
// the window (the delegate's, if it still has one) is made key and visible, and the scene becomes
// active. The host then runs the main loop (the desktop window, or a test driver).
//
// The scene manifest comes from the bundle's Info.json ({"scenes": {"Default Configuration":
// {"storyboard": "Main", "delegateClass": "SceneDelegate"}}}) unless set in code.
//
// Opening a URL is recorded; it reaches the desktop's opener (xdg-open) only when the real
// application has installed an opener, never in tests.
#include "platform/foundation/URL.h"
#include "platform/ui/application/ApplicationDelegate.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ui {

class Window;
class WindowScene;

class Application {
public:
    // The URL of the application's page in the system settings.
    static constexpr const char* openSettingsURLString = "app-settings:";

    static Application& shared();

    struct ManifestEntry {
        std::string storyboardName;
        std::string delegateClassName;
    };
    // Scene configurations by name, in the manifest's order.
    const std::vector<std::pair<std::string, ManifestEntry>>& sceneManifest();
    void setSceneManifest(std::vector<std::pair<std::string, ManifestEntry>> manifest) {
        manifest_ = std::move(manifest);
    }

    // Launches with the delegate class (registered in the ClassRegistry, deriving from
    // ApplicationDelegate) and connects the first scene. Throws std::runtime_error when the class
    // is unknown or the storyboard cannot be loaded.
    std::shared_ptr<WindowScene> launch(const std::string& delegateClassName, const LaunchOptions& options = {});
    // Connects another scene (a second window).
    std::shared_ptr<WindowScene> connectScene(const SceneConnectionOptions& options = {});
    void disconnect(const std::shared_ptr<WindowScene>& scene);

    std::shared_ptr<ApplicationDelegate> delegate() const { return delegate_; }
    void setDelegate(std::shared_ptr<ApplicationDelegate> delegate) { delegate_ = std::move(delegate); }
    const std::vector<std::shared_ptr<WindowScene>>& connectedScenes() const { return scenes_; }
    std::vector<std::shared_ptr<Window>> windows() const;
    std::shared_ptr<Window> keyWindow() const { return keyWindow_.lock(); }
    void setKeyWindow(const std::shared_ptr<Window>& window) { keyWindow_ = window; }

    // Opens a URL: recorded, handed to the opener when one is installed; the completion (if
    // any) runs on the main queue with whether it was handed on.
    void open(const foundation::URL& url, std::function<void(bool)> completion = {});
    bool canOpen(const foundation::URL& url) const;
    const std::vector<foundation::URL>& openedURLs() const { return opened_; }
    // The real application installs the desktop's opener here (services::URLOpener::install()).
    void setURLOpener(std::function<bool(const foundation::URL&)> opener) { opener_ = std::move(opener); }

    // Ends the run, as the host does once its window has closed: every scene disconnects (its
    // delegate hears it), the windows, the key window and the delegate are let go, and the running
    // animations and the main run loop's waiting work are dropped. The screens are destroyed here,
    // while the process still has everything they use when they go (class information, shared
    // services): the static objects are destroyed after main() returns, in no order a screen
    // could rely on.
    void terminate();

    // Forgets scenes, windows, delegate, manifest and opened URLs: a clean slate between tests.
    void reset();

private:
    Application() = default;

    std::shared_ptr<ApplicationDelegate> delegate_;
    std::vector<std::pair<std::string, ManifestEntry>> manifest_;
    std::vector<std::shared_ptr<WindowScene>> scenes_;
    std::weak_ptr<Window> keyWindow_;
    std::vector<foundation::URL> opened_;
    std::function<bool(const foundation::URL&)> opener_;
    int nextSession_ = 1;
};

} // namespace ui
