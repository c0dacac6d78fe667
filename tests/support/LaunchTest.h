#pragma once
// The fixture of the application frame's tests: a manual clock, a temporary home (a new
// installation unless the test leaves files for a "later launch"), the phone's default device
// profile, programs recorded instead of started, every service and run flag as a new process
// finds them, and the application's classes registered. launch() starts the application through
// the real delegates and the main storyboard, as the process entry does; relaunch() forgets the
// process (run flags, services' memory, scenes) but keeps the home, as the next run would.
#include "support/ScreenTest.h"
#include "support/ServiceState.h"

#include "app/ApplicationClasses.h"
#include "screens/VLConfiguration.h"
#include "consent/AppOpenAdManager.h"
#include "platform/foundation/DeviceProfile.h"
#include "platform/foundation/Localization.h"
#include "platform/services/Analytics.h"
#include "platform/services/AppServices.h"
#include "platform/services/ConsentInformation.h"
#include "platform/services/CrashReporter.h"
#include "platform/services/MediatedNetworks.h"
#include "platform/services/MobileAds.h"
#include "platform/services/ProgramLauncher.h"
#include "platform/services/RemoteConfig.h"
#include "platform/services/TrackingAuthorization.h"
#include "platform/ui/application/Application.h"
#include "platform/ui/application/WindowScene.h"

#include <chrono>
#include <functional>
#include <memory>

namespace testsupport {

class LaunchTest : public ScreenTest {
protected:
    LaunchTest() {
        velmira::registerApplicationClasses();
        foundation::DeviceProfile::setCurrent({});
        launcher = std::make_shared<services::RecordingLauncher>();
        services::ProgramLauncher::setCurrent(launcher);
        forgetProcess();
    }
    ~LaunchTest() override {
        services::ProgramLauncher::setCurrent(nullptr);
        foundation::DeviceProfile::setCurrent({});
        forgetProcess();
    }

    // What a new process starts with; the files in the home stay.
    void forgetProcess() {
        ui::Application::shared().reset();
        auto& configuration = velmira::VLConfiguration::shared();
        configuration.isInitialFirebase = false;
        configuration.isMobileAdsStartCalled = false;
        velmira::AppOpenAdManager::shared().reset();
        forgetServicesRun();
        reloadServiceFiles();
    }

    void setProfile(const std::function<void(foundation::DeviceProfile&)>& change) { changeProfile(change); }

    // Launches the application as the process entry does and shows its window to the driver.
    std::shared_ptr<ui::WindowScene> launch() {
        screen();
        auto scene = ui::Application::shared().launch("AppDelegate");
        screen().attach(ui::Application::shared().keyWindow());
        screen().advance(0);
        return scene;
    }
    void relaunch() {
        forgetProcess();
        launch();
    }

    // Moves time in small steps until CONDITION holds, so that answers other threads hand to the
    // main queue (the tracking prompt's) arrive; false after TIMEOUT seconds of real time.
    bool settle(const std::function<bool()>& condition, double timeout = 10) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            screen().advance(0.05);
            runUntil(condition, 0.01);
        }
        return true;
    }

    // The ad-network client's start count of this process.
    int starts() const { return services::MobileAds::shared().startCount(); }
    services::TrackingAuthorizationStatus tracking() const {
        return services::TrackingAuthorization::shared().trackingAuthorizationStatus();
    }

    std::shared_ptr<services::RecordingLauncher> launcher;
};

} // namespace testsupport
