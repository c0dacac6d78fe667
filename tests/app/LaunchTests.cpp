// The launch: the main navigation replaces the splash while the scene connects, the launch's
// consent refresh switches analytics and crash collection, and activation while tracking is
// undetermined hands over to the home menu's consent flow 1.0 s later, only while the menu is
// what the user sees. The splash's own step brings up the navigation in windows built later.
#include "support/LaunchTest.h"

#include "app/AppDelegate.h"
#include "app/VLSplashViewController.h"
#include "platform/foundation/Console.h"
#include "platform/ui/controllers/NavigationController.h"
#include "screens/VLMenuViewController.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace testsupport;

namespace {

class Launch : public LaunchTest {
protected:
    std::shared_ptr<ui::NavigationController> navigation() {
        return std::dynamic_pointer_cast<ui::NavigationController>(screen().rootViewController());
    }
    bool menuVisible() {
        auto nav = navigation();
        return nav && std::dynamic_pointer_cast<velmira::VLMenuViewController>(nav->visibleViewController());
    }
};

TEST_F(Launch, TheMainNavigationReplacesTheSplashAtOnceAndTheAppDelegateKeepsTheWindow) {
    // Tracking decided, so no prompt comes over the menu.
    services::TrackingAuthorization::shared().setTrackingAuthorizationStatus(
        services::TrackingAuthorizationStatus::denied);
    launch();
    ASSERT_TRUE(menuVisible()) << "the menu is the navigation's root, shown from the first frame";
    auto appDelegate = std::dynamic_pointer_cast<velmira::AppDelegate>(ui::Application::shared().delegate());
    ASSERT_TRUE(appDelegate);
    EXPECT_EQ(appDelegate->window, ui::Application::shared().keyWindow());
    EXPECT_TRUE(velmira::VLConfiguration::shared().isInitialFirebase);
    EXPECT_TRUE(services::AppServices::isConfigured());
    EXPECT_EQ(ui::Application::shared().connectedScenes().front()->session()->configuration().name,
              "Default Configuration");

    // The splash's own step finds itself replaced: exactly one navigation, nothing presented.
    screen().advance(velmira::VLSplashViewController::displayDuration + 1);
    EXPECT_TRUE(menuVisible());
    EXPECT_EQ(navigation()->presentedViewController(), nullptr);
}

TEST_F(Launch, AWindowBuiltLaterShowsTheSplashForFiveSecondsThenTheNavigationOverIt) {
    // No ads may be requested, so no ad-network start reaches the splash early (see below).
    setProfile([](auto& p) { p.consentRequired = true; });
    launch();
    auto scene = ui::Application::shared().connectScene();
    auto window = scene->windows().front();
    auto splash = std::dynamic_pointer_cast<velmira::VLSplashViewController>(window->rootViewController());
    ASSERT_TRUE(splash) << "the setup does not run again: the new window keeps the initial scene";
    auto appDelegate = std::dynamic_pointer_cast<velmira::AppDelegate>(ui::Application::shared().delegate());
    EXPECT_EQ(appDelegate->window, window);

    screen().advance(velmira::VLSplashViewController::displayDuration - 0.1);
    EXPECT_EQ(splash->presentedViewController(), nullptr);
    screen().advance(0.2);
    auto presented = std::dynamic_pointer_cast<ui::NavigationController>(splash->presentedViewController());
    ASSERT_TRUE(presented);
    EXPECT_EQ(presented->modalPresentationStyle(), ui::ModalPresentationStyle::fullScreen);
    EXPECT_TRUE(std::dynamic_pointer_cast<velmira::VLMenuViewController>(presented->topViewController()));
    EXPECT_EQ(window->rootViewController(), splash) << "the splash stays underneath";
}

TEST_F(Launch, TheAdManagersReportBringsUpTheNavigationOverALiveSplashAtOnce) {
    // Consent not required and tracking decided: the menu's first appearance starts the client once
    // the refresh allows ads, and the ad manager's report reaches the newest splash.
    services::TrackingAuthorization::shared().setTrackingAuthorizationStatus(
        services::TrackingAuthorizationStatus::denied);
    launch();
    auto window = ui::Application::shared().connectScene()->windows().front();
    auto splash = std::dynamic_pointer_cast<velmira::VLSplashViewController>(window->rootViewController());
    ASSERT_TRUE(splash);
    screen().advance(2);
    EXPECT_TRUE(std::dynamic_pointer_cast<ui::NavigationController>(splash->presentedViewController()));
    EXPECT_EQ(starts(), 1);
}

TEST_F(Launch, TheLaunchRefreshSwitchesCollectionByTheConsentStatus) {
    struct Case {
        const char* name;
        bool consentRequired;
        bool collection;
    };
    for (auto c : {Case{"required", true, false}, Case{"not required", false, true}}) {
        SCOPED_TRACE(c.name);
        services::ConsentInformation::shared().reset();
        setProfile([&](auto& p) { p.consentRequired = c.consentRequired; });
        relaunch();
        screen().advance(services::ConsentInformation::refreshDelay + 0.01);
        EXPECT_EQ(services::Analytics::isAnalyticsCollectionEnabled(), c.collection);
        EXPECT_EQ(services::CrashReporter::isCrashlyticsCollectionEnabled(), c.collection);
    }
}

TEST_F(Launch, AFailedRefreshPrintsTheErrorAndLeavesCollectionAlone) {
    services::Analytics::setAnalyticsCollectionEnabled(true);
    services::CrashReporter::setCrashlyticsCollectionEnabled(true);
    setProfile([](auto& p) { p.networkReachable = false; });
    foundation::Console::Capture console;
    launch();
    screen().advance(services::ConsentInformation::refreshDelay + 0.01);
    auto lines = console.lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), std::string("Error: ") + services::offlineDescription), 1);
    EXPECT_TRUE(services::Analytics::isAnalyticsCollectionEnabled());
    EXPECT_TRUE(services::CrashReporter::isCrashlyticsCollectionEnabled());
}

TEST_F(Launch, AScreenOverTheMenuWhenTheStepFiresGetsNoConsentRun) {
    launch();
    auto menu = navigation()->topViewController();
    menu->present(ui::ViewController::make(), false);
    screen().advance(1.0 + services::ConsentInformation::refreshDelay + 1);
    EXPECT_EQ(services::TrackingAuthorization::shared().prompt(), nullptr);
    EXPECT_EQ(starts(), 0);
    EXPECT_EQ(tracking(), services::TrackingAuthorizationStatus::notDetermined);
}

} // namespace
