#pragma once
// The scene's delegate. When its scene connects it copies its window to the application
// delegate and, once per process, runs the launch setup: the main navigation becomes the
// window's root at once (replacing the launch splash), the consent information is refreshed
// (its answer switches analytics and crash collection) and the remote configuration is fetched.
// Each time the scene becomes active while tracking permission is still undetermined, it waits
// 1.0 s and hands over to the home menu's consent flow if the menu is then what the user sees.
// Main thread only.
#include "platform/services/Error.h"
#include "platform/ui/objects/ClassInfo.h"
#include "platform/ui/gestures/Responder.h"
#include "platform/ui/application/WindowSceneDelegate.h"
#include "platform/ui/views/Window.h"

#include <memory>
#include <optional>

namespace velmira {

class SceneDelegate : public ui::Responder, public ui::WindowSceneDelegate {
public:
    static const ui::ClassInfo& staticClassInfo();
    const ui::ClassInfo& classInfo() const override { return staticClassInfo(); }

    std::shared_ptr<ui::Window> window() const override { return window_; }
    void setWindow(std::shared_ptr<ui::Window> window) override { window_ = std::move(window); }

    void sceneWillConnect(ui::WindowScene& scene, ui::SceneSession& session,
                          const ui::SceneConnectionOptions& options) override;
    void sceneDidBecomeActive(ui::WindowScene& scene) override;

    void setupAtLaunch();
    void showMainNavigation();
    void applyConsentToCollection(const std::optional<services::Error>& error);
    void fetchRemoteConfig();
    void requestConsentOnMenu();

    // The bundle resource that holds the remote configuration's defaults.
    static constexpr const char* remoteConfigDefaults = "RemoteConfigDefaults";

private:
    std::shared_ptr<SceneDelegate> self() { return std::static_pointer_cast<SceneDelegate>(shared_from_this()); }

    std::shared_ptr<ui::Window> window_;
};

} // namespace velmira
