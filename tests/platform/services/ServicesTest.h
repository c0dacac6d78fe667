#pragma once
// The fixture of the services' tests: a manual clock, a temporary home, a phone-sized screen
// driver, a recording program launcher, the phone's default device profile, and every service
// read afresh from the empty home (a new installation). relaunch() reads the services' files
// again, as the next run of the application would.
#include "support/ScreenTest.h"
#include "support/ServiceState.h"

#include "platform/foundation/DeviceProfile.h"
#include "platform/foundation/MainQueue.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/Analytics.h"
#include "platform/services/AppServices.h"
#include "platform/services/ConsentInformation.h"
#include "platform/services/CrashReporter.h"
#include "platform/services/MediatedNetworks.h"
#include "platform/services/MobileAds.h"
#include "platform/services/ProgramLauncher.h"
#include "platform/services/RemoteConfig.h"
#include "platform/services/TrackingAuthorization.h"

#include <atomic>
#include <memory>
#include <thread>

namespace services_test {

class ServicesTest : public testsupport::ScreenTest {
protected:
    ServicesTest() {
        foundation::DeviceProfile::setCurrent({});
        launcher = std::make_shared<services::RecordingLauncher>();
        services::ProgramLauncher::setCurrent(launcher);
        testsupport::forgetServicesRun();
        relaunch();
    }
    ~ServicesTest() override {
        services::ProgramLauncher::setCurrent(nullptr);
        foundation::DeviceProfile::setCurrent({});
    }

    void relaunch() { testsupport::reloadServiceFiles(); }
    void setProfile(const std::function<void(foundation::DeviceProfile&)>& change) {
        testsupport::changeProfile(change);
    }

    // A screen in a key window for prompts to appear over.
    std::shared_ptr<ui::ViewController> showScreen() {
        auto root = ui::ViewController::make();
        screen().show(root);
        return root;
    }

    std::shared_ptr<services::RecordingLauncher> launcher;
};

// Where a completion ran: on the main thread, or elsewhere. Recording wakes the main loop, so a
// test waiting in runUntil() sees it at once.
struct CompletionThread {
    std::atomic<bool> called{false};
    std::atomic<bool> onMain{false};
    void record() {
        onMain = foundation::RunLoop::isMainThread();
        called = true;
        foundation::mainQueue().async([] {});
    }
};

} // namespace services_test
