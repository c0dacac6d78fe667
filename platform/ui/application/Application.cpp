/*
 * Runs the application's life from launch to shutdown. launch() makes the delegate and then calls
 * connectScene(), which merges the delegate's configuration with the manifest, builds the scene
 * with its delegate and window, and activates it last. scenes_ holds the connected scenes, and
 * windows() is gathered from them on each call. Class names from the manifest or the caller become
 * objects through ClassRegistry, so those classes must be registered before they are needed here.
 */
#include "platform/ui/application/Application.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/MainQueue.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/layers/AnimationScheduler.h"
#include "platform/ui/objects/ClassRegistry.h"
#include "platform/ui/scenes/Storyboard.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/views/Window.h"
#include "platform/ui/application/WindowScene.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace ui {

// Storyboard and delegate class stay empty on purpose: connectScene() fills them from the manifest
// entry with this name. An empty manifest gives an empty name.
SceneConfiguration ApplicationDelegate::configurationForConnecting(Application& application, SceneSession& session,
                                                                   const SceneConnectionOptions&) {
    auto& manifest = application.sceneManifest();
    return {manifest.empty() ? std::string() : manifest.front().first, session.role(), {}, {}};
}

Application& Application::shared() {
    static Application application;
    return application;
}

const std::vector<std::pair<std::string, Application::ManifestEntry>>& Application::sceneManifest() {
    if (!manifest_.empty())
        return manifest_;
    auto path = foundation::Bundle::main().path("Info", "json");
    if (!path)
        return manifest_;
    std::ifstream in(*path);
    std::stringstream text;
    text << in.rdbuf();
    auto json = foundation::Json::parse(text.str());
    const foundation::Json* scenes = json ? json->find("scenes") : nullptr;
    if (!scenes || !scenes->objectValue())
        return manifest_;
    for (auto& [name, entry] : *scenes->objectValue()) {
        // A missing key or a value that is not a string becomes an empty string, which
        // connectScene() treats as "none".
        auto text = [&](const char* key) {
            const foundation::Json* v = entry.find(key);
            return v && v->stringValue() ? *v->stringValue() : std::string();
        };
        manifest_.push_back({name, {text("storyboard"), text("delegateClass")}});
    }
    return manifest_;
}

std::shared_ptr<WindowScene> Application::launch(const std::string& delegateClassName, const LaunchOptions& options) {
    auto made = ClassRegistry::shared().create(delegateClassName);
    auto delegate = std::dynamic_pointer_cast<ApplicationDelegate>(made);
    // Null both for an unknown name and for a class that does not derive from ApplicationDelegate,
    // so one check covers the two.
    if (!delegate)
        throw std::runtime_error("no application delegate class named \"" + delegateClassName + "\"");
    // Stored before the call, so code run from didFinishLaunching() can already reach it through
    // delegate(). The manifest can still be set there, as connectScene() runs afterwards.
    delegate_ = delegate;
    delegate_->didFinishLaunching(*this, options);
    return connectScene();
}

std::shared_ptr<WindowScene> Application::connectScene(const SceneConnectionOptions& options) {
    // Identifiers count up as "scene-1", "scene-2" and are not reused after a disconnect; only
    // reset() restarts the count.
    auto session = std::make_shared<SceneSession>("scene-" + std::to_string(nextSession_++),
                                                  SceneSessionRole::windowApplication);
    SceneConfiguration configuration = delegate_ ? delegate_->configurationForConnecting(*this, *session, options)
                                                 : SceneConfiguration{};
    // The delegate's choices win and the manifest fills only the gaps. If the delegate names
    // "Main" as storyboard but no delegate class, the storyboard stays and the class comes from
    // the entry of the same name.
    for (auto& [name, entry] : sceneManifest())
        if (name == configuration.name) {
            if (configuration.storyboardName.empty())
                configuration.storyboardName = entry.storyboardName;
            if (configuration.delegateClassName.empty())
                configuration.delegateClassName = entry.delegateClassName;
        }
    session->setConfiguration(configuration);

    auto scene = std::make_shared<WindowScene>(session);
    session->setScene(scene);
    if (!configuration.delegateClassName.empty()) {
        auto sceneDelegate = std::dynamic_pointer_cast<WindowSceneDelegate>(
            ClassRegistry::shared().create(configuration.delegateClassName));
        if (!sceneDelegate)
            throw std::runtime_error("no scene delegate class named \"" + configuration.delegateClassName + "\"");
        scene->setDelegate(sceneDelegate);
    }
    // The session holds the scene only weakly; this list is what keeps it alive after
    // connectScene() returns. An unknown scene delegate class throws before this point, so such a
    // scene is not listed.
    scenes_.push_back(scene);

    if (!configuration.storyboardName.empty()) {
        auto window = Window::make(scene);
        window->setRootViewController(
            Storyboard::named(configuration.storyboardName)->instantiateInitialViewController());
        // The delegate gets the window before sceneWillConnect(), so it can adjust or replace it
        // there; showing it waits until after that call. Without a delegate it is shown at once.
        if (auto d = scene->delegate())
            d->setWindow(window);
        else
            window->makeKeyAndVisible();
    }
    if (auto d = scene->delegate()) {
        d->sceneWillConnect(*scene, *session, options);
        // Asked for again, since sceneWillConnect() may have swapped the window, dropped it, or
        // made one where there was no storyboard.
        if (auto window = d->window())
            window->makeKeyAndVisible();
    }
    scene->setActivationState(WindowScene::ActivationState::foregroundActive);
    return scene;
}

void Application::disconnect(const std::shared_ptr<WindowScene>& scene) {
    if (!scene)
        return;
    // The state changes while the scene is still listed, so whatever reacts to it still finds the
    // scene among the connected ones.
    scene->setActivationState(WindowScene::ActivationState::unattached);
    std::erase(scenes_, scene);
}

std::vector<std::shared_ptr<Window>> Application::windows() const {
    std::vector<std::shared_ptr<Window>> list;
    for (auto& scene : scenes_)
        for (auto& window : scene->windows())
            list.push_back(window);
    return list;
}

// Checks only that a scheme is present. open() can still report false, for instance when the
// installed opener refuses the scheme.
bool Application::canOpen(const foundation::URL& url) const { return !url.scheme().empty(); }

void Application::open(const foundation::URL& url, std::function<void(bool)> completion) {
    // Recorded before the opener is asked, so openedURLs() also lists refused links.
    opened_.push_back(url);
    bool handed = opener_ ? opener_(url) : false;
    // Queued instead of called directly, so the completion does not run inside the caller's open()
    // call.
    if (completion)
        foundation::mainQueue().async([completion = std::move(completion), handed] { completion(handed); });
}

// Loops over a copy because disconnect() erases from scenes_, which would invalidate the
// iteration. The delegate is released only after the scenes have disconnected, so it is still
// available to them.
void Application::terminate() {
    // Disconnecting may post work or start animations; both are dropped after it.
    for (auto scenes = scenes_; auto& scene : scenes)
        disconnect(scene);
    keyWindow_.reset();
    delegate_.reset();
    AnimationScheduler::shared().reset();
    foundation::RunLoop::main().reset();
}

// Unlike terminate(), this drops the scenes without moving them to unattached, and leaves the
// animation scheduler and the run loop alone. With the manifest cleared, the next sceneManifest()
// call reads the bundle again.
void Application::reset() {
    delegate_.reset();
    manifest_.clear();
    scenes_.clear();
    keyWindow_.reset();
    opened_.clear();
    opener_ = nullptr;
    nextSession_ = 1;
}

} // namespace ui
