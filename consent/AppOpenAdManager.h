#pragma once
// The app-open ad manager: asked once per run, when the ad-network client has started, to show
// an app-open ad. None is ever ready at that moment, so it says so on the console, tells its
// delegate (the launch splash) that it is done, and, when the consent client allows ad
// requests, loads one ad, which it then holds for the rest of the run; nothing presents it.
// An ad counts as fresh for four hours after it loaded.
//
// One instance, created on first access. Its state is read and written on the main thread only;
// the ad network answers on the main thread too, and the manager hops there regardless.
#include "platform/services/MobileAds.h"

#include <memory>
#include <optional>

namespace velmira {

class AppOpenAdManagerDelegate {
public:
    virtual ~AppOpenAdManagerDelegate() = default;
    virtual void appOpenAdManagerAdDidComplete() = 0;
};

class AppOpenAdManager : public services::FullScreenContentDelegate,
                         public std::enable_shared_from_this<AppOpenAdManager> {
public:
    // How long a loaded ad may be shown, in seconds.
    static constexpr double adLifetime = 14400;

    static AppOpenAdManager& shared();

    std::shared_ptr<services::AppOpenAd> appOpenAd;
    std::weak_ptr<AppOpenAdManagerDelegate> appOpenAdManagerDelegate;
    bool isLoadingAd = false;
    // When the held ad finished loading, on the process clock.
    std::optional<double> loadTime;

    void showAdIfAvailable();
    void loadAd();

    // Forgets the ad, the load and the delegate, as a new process would (tests).
    void reset();

private:
    AppOpenAdManager() = default;
    bool hasFreshAd() const;
};

} // namespace velmira
