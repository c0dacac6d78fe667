// The home menu's consent flow: refresh the consent information, show the consent form where it
// is required, ask for tracking permission while that is undetermined, and start the ad-network
// client once per run as soon as the consent client allows ad requests.
#include "screens/VLAdManager.h"
#include "screens/VLConfiguration.h"
#include "consent/AdNetworkPrivacy.h"
#include "consent/AppOpenAdManager.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/MainQueue.h"
#include "platform/services/ConsentForm.h"
#include "platform/services/ConsentInformation.h"
#include "platform/services/MobileAds.h"
#include "platform/services/TrackingAuthorization.h"
#include "screens/VLMenuViewController.h"

namespace velmira {

namespace {

void printError(const services::Error& error) { foundation::Console::print("Error: " + error.localizedDescription()); }

bool trackingUndetermined() {
    return services::TrackingAuthorization::shared().trackingAuthorizationStatus()
        == services::TrackingAuthorizationStatus::notDetermined;
}

} // namespace

void VLMenuViewController::requestConsentAndStartAds() {
    auto& consent = services::ConsentInformation::shared();
    std::weak_ptr<VLMenuViewController> weakSelf = self();
    consent.requestConsentInfoUpdate(
        {.tagForUnderAgeOfConsent = false}, [weakSelf](const std::optional<services::Error>& error) {
            auto menu = weakSelf.lock();
            if (!menu)
                return;
            if (error)
                return printError(*error);
            services::ConsentForm::loadAndPresentIfRequired(
                menu, [weakSelf](const std::optional<services::Error>& formError) {
                    auto menu = weakSelf.lock();
                    if (!menu)
                        return;
                    if (formError)
                        return printError(*formError);
                    if (trackingUndetermined()) {
                        // The answer may come on any thread; the start itself hops to the main queue.
                        services::TrackingAuthorization::shared().requestTrackingAuthorization(
                            [menu](services::TrackingAuthorizationStatus) {
                                if (services::ConsentInformation::shared().canRequestAds())
                                    menu->startAdNetworkClientIfNeeded();
                            });
                    } else if (services::ConsentInformation::shared().canRequestAds()) {
                        menu->startAdNetworkClientIfNeeded();
                    }
                });
        });
    // What an earlier refresh left may already allow ads: start without waiting for this one.
    if (consent.canRequestAds())
        startAdNetworkClientIfNeeded();
}

void VLMenuViewController::startAdNetworkClientIfNeeded() {
    std::weak_ptr<VLMenuViewController> weakSelf = self();
    // The flag is tested and set inside one main-queue step, so two requests never both start.
    foundation::mainQueue().async([weakSelf] {
        auto& configuration = VLConfiguration::shared();
        if (configuration.isMobileAdsStartCalled)
            return;
        configuration.isMobileAdsStartCalled = true;
        applyAdNetworkPrivacy(VLAdManager::shared.pangleAppID);
        applyGDPRConsent();
        services::MobileAds::shared().start([weakSelf](const services::InitializationStatus&) {
            foundation::mainQueue().asyncAfter(0.1, [weakSelf] {
                if (auto menu = weakSelf.lock())
                    menu->adsViewDidLayoutSubviews();
            });
            AppOpenAdManager::shared().showAdIfAvailable();
        });
    });
}

void VLMenuViewController::adsViewDidAppear() {
    if (!initialize)
        return;
    initialize = false;
    if (!trackingUndetermined())
        requestConsentAndStartAds();
}

} // namespace velmira
