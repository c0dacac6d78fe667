/*
 * Keeps at most one app-open ad together with the time it loaded. showAdIfAvailable reports
 * completion to the delegate and queues loadAd, which marks a load as running; the load's callback
 * then hops to the main queue to store the new ad or clear the old one. The loading mark and the
 * ad's age decide whether another load may start.
 */
#include "consent/AppOpenAdManager.h"

#include "screens/VLConfiguration.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/MainQueue.h"
#include "platform/services/ConsentInformation.h"

namespace velmira {

AppOpenAdManager& AppOpenAdManager::shared() {
    // Held by a shared pointer so that loaded ads can refer to it weakly as their delegate.
    static const std::shared_ptr<AppOpenAdManager> instance(new AppOpenAdManager);
    return *instance;
}

bool AppOpenAdManager::hasFreshAd() const {
    // With a lifetime of 14400, an ad loaded at clock time 100 is fresh until just before 14500.
    return appOpenAd && loadTime && foundation::Clock::now() - *loadTime < adLifetime;
}

void AppOpenAdManager::showAdIfAvailable() {
    // A fresh ad would be presented here; no screen ever has one at this moment.
    if (hasFreshAd())
        return;
    foundation::Console::print("App open ad is not ready yet.");
    // Told before the consent check, so the delegate hears of completion even where no ad may be
    // requested.
    if (auto delegate = appOpenAdManagerDelegate.lock())
        delegate->appOpenAdManagerAdDidComplete();
    if (!services::ConsentInformation::shared().canRequestAds())
        return;
    foundation::mainQueue().async([] { AppOpenAdManager::shared().loadAd(); });
}

void AppOpenAdManager::loadAd() {
    // An expired ad does not stop a load; it stays held until the new outcome replaces it.
    if (isLoadingAd || hasFreshAd())
        return;
    isLoadingAd = true;
    foundation::Console::print("Start loading app open ad.");
    services::AppOpenAd::load(VLConfiguration::shared().ADMOB_OPENAD_ID, services::AdRequest{},
                              [](std::shared_ptr<services::AppOpenAd> ad, const std::optional<services::Error>& error) {
                                  // The error comes in by reference, so the queued step takes its
                                  // own copy, which outlives the callback.
                                  foundation::mainQueue().async([ad = std::move(ad), error] {
                                      auto& manager = AppOpenAdManager::shared();
                                      if (ad && !error) {
                                          manager.appOpenAd = ad;
                                          ad->fullScreenContentDelegate = manager.weak_from_this();
                                          manager.loadTime = foundation::Clock::now();
                                      } else {
                                          // A failure drops the ad and its load time together, so
                                          // neither is left without the other.
                                          manager.appOpenAd.reset();
                                          manager.loadTime.reset();
                                          foundation::Console::print(
                                              "App open ad failed to load with error: "
                                              + (error ? error->localizedDescription() : std::string()));
                                      }
                                      // Cleared after success and failure alike; left set, it
                                      // would make later calls to loadAd return at once.
                                      manager.isLoadingAd = false;
                                  });
                              });
}

void AppOpenAdManager::reset() {
    appOpenAd.reset();
    appOpenAdManagerDelegate.reset();
    isLoadingAd = false;
    loadTime.reset();
}

} // namespace velmira
