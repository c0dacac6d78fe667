/*
 * Drives a scene from connection to the home menu. The first connection in the process swaps the
 * window's root for the main navigation, then starts two independent requests, for consent
 * information and remote configuration, whose answers arrive later through callbacks. A flag in
 * the shared VLConfiguration keeps later scenes from repeating this. Becoming active is a separate
 * path that can lead to the menu's consent flow after a delay.
 */
#include "app/SceneDelegate.h"

#include "app/AppDelegate.h"
#include "screens/VLConfiguration.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/MainQueue.h"
#include "platform/services/Analytics.h"
#include "platform/services/ConsentInformation.h"
#include "platform/services/CrashReporter.h"
#include "platform/services/RemoteConfig.h"
#include "platform/services/TrackingAuthorization.h"
#include "platform/ui/application/Application.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/scenes/Storyboard.h"
#include "screens/VLMenuViewController.h"

namespace velmira {

const ui::ClassInfo& SceneDelegate::staticClassInfo() {
    static const ui::ClassInfo info("SceneDelegate", &Responder::staticClassInfo());
    return info;
}

void SceneDelegate::sceneWillConnect(ui::WindowScene&, ui::SceneSession&, const ui::SceneConnectionOptions&) {
    // The cast gives null when the application has no delegate or one of another class; the copy
    // is then skipped and setup still goes on.
    if (auto appDelegate = std::dynamic_pointer_cast<AppDelegate>(ui::Application::shared().delegate()))
        appDelegate->window = window_;
    if (!VLConfiguration::shared().isInitialFirebase)
        setupAtLaunch();
}

void SceneDelegate::sceneDidBecomeActive(ui::WindowScene&) {
    if (services::TrackingAuthorization::shared().trackingAuthorizationStatus()
        == services::TrackingAuthorizationStatus::notDetermined)
        requestConsentOnMenu();
}

void SceneDelegate::setupAtLaunch() {
    // Set before any of the work, so a scene that connects later skips the whole setup even if
    // showMainNavigation returned early here.
    VLConfiguration::shared().isInitialFirebase = true;
    showMainNavigation();
    // The consent answer may come after the scene's delegate is gone; the weak pointer lets it go,
    // and the answer is then dropped.
    std::weak_ptr<SceneDelegate> weakSelf = self();
    services::ConsentInformation::shared().requestConsentInfoUpdate(
        {.tagForUnderAgeOfConsent = false}, [weakSelf](const std::optional<services::Error>& error) {
            if (auto delegate = weakSelf.lock())
                delegate->applyConsentToCollection(error);
        });
    fetchRemoteConfig();
}

void SceneDelegate::showMainNavigation() {
    if (!window_)
        return;
    // The current root supplies the storyboard, so it has to be read before setRootViewController
    // replaces it. A root that came from no storyboard leaves the window as it is.
    auto root = window_->rootViewController();
    if (!root || !root->storyboard())
        return;
    auto navigation = root->storyboard()->instantiateViewController("topNavigationController");
    window_->setRootViewController(navigation);
    window_->makeKeyAndVisible();
}

void SceneDelegate::applyConsentToCollection(const std::optional<services::Error>& error) {
    // On an error neither switch is touched, so both collections keep the setting they had.
    if (error) {
        foundation::Console::print("Error: " + error->localizedDescription());
        return;
    }
    // Only notRequired turns collection on; every other status turns both analytics and crash
    // collection off.
    const bool on = services::ConsentInformation::shared().consentStatus() == services::ConsentStatus::notRequired;
    services::Analytics::setAnalyticsCollectionEnabled(on);
    services::CrashReporter::setCrashlyticsCollectionEnabled(on);
}

void SceneDelegate::fetchRemoteConfig() {
    auto& remoteConfig = services::RemoteConfig::remoteConfig();
    // Defaults that cannot be used have printed their line, and nothing reads a remote value: the
    // fetch only keeps the client's values current, with or without defaults.
    (void)remoteConfig.setDefaults(remoteConfigDefaults);
    remoteConfig.fetchAndActivate(
        [](services::RemoteConfigFetchAndActivateStatus, const std::optional<services::Error>&) {});
}

void SceneDelegate::requestConsentOnMenu() {
    // The window and its visible screen are looked up when the delay ends, not when it starts, so
    // a user who has left the menu by then is not interrupted. The strong capture keeps this
    // delegate alive until the step has run.
    foundation::mainQueue().asyncAfter(1.0, [self = self()] {
        auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(
            self->window_ ? self->window_->rootViewController() : nullptr);
        // Without a window, or with a root that is not a navigation controller, such as the
        // splash, the cast gives null and this request is dropped.
        if (!navigation)
            return;
        if (auto menu = std::dynamic_pointer_cast<VLMenuViewController>(navigation->visibleViewController()))
            menu->requestConsentAndStartAds();
    });
}

} // namespace velmira
