#pragma once
// The launch splash: the main storyboard's initial screen, so the first root of every window
// built from it. At the first launch of a process the launch setup replaces it at once; for any
// later window it brings up the main navigation itself, full screen over itself, 5.0 s after it
// loaded (or when the app-open ad manager reports that it is done). Its look comes from the
// storyboard.
#include "consent/AppOpenAdManager.h"
#include "platform/ui/controllers/ViewController.h"

namespace velmira {

class VLSplashViewController : public ui::ViewController, public AppOpenAdManagerDelegate {
public:
    static const ui::ClassInfo& staticClassInfo();
    const ui::ClassInfo& classInfo() const override { return staticClassInfo(); }

    // How long the splash waits before it shows the main navigation itself.
    static constexpr double displayDuration = 5.0;

    void viewDidLoad() override;
    void appOpenAdManagerAdDidComplete() override;

private:
    void presentMainNavigation();
};

} // namespace velmira
