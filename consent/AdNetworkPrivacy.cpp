/*
 * Turns the consent status and the tracking answer into flags on the mediated networks.
 * applyAdNetworkPrivacy either settles the flag at once or hands applyTrackingAuthorization over
 * as the callback; both end in setTrackingFlags, so the two flags change together.
 * applyGDPRConsent depends on the consent status alone.
 */
#include "consent/AdNetworkPrivacy.h"

#include "platform/services/ConsentInformation.h"
#include "platform/services/MediatedNetworks.h"

namespace velmira {

namespace {

void setTrackingFlags(bool flag) {
    services::MediatedNetworks::setUserConsent(flag);
    services::MediatedNetworks::setAdvertiserTrackingEnabled(flag);
}

} // namespace

void applyAdNetworkPrivacy(const std::string& /*appID*/) {
    using services::TrackingAuthorizationStatus;
    // Stays false unless consent is not required and tracking is authorized.
    bool flag = false;
    if (services::ConsentInformation::shared().consentStatus() == services::ConsentStatus::notRequired) {
        auto& tracking = services::TrackingAuthorization::shared();
        switch (tracking.trackingAuthorizationStatus()) {
        case TrackingAuthorizationStatus::authorized: flag = true; break;
        case TrackingAuthorizationStatus::notDetermined:
            // The flags follow the answer; the client start does not wait for it.
            tracking.requestTrackingAuthorization(applyTrackingAuthorization);
            // Leaves both flags as they are until the answer; falling through would write false,
            // even over an answer that had already come.
            return;
        case TrackingAuthorizationStatus::restricted:
        case TrackingAuthorizationStatus::denied: break;
        }
    }
    setTrackingFlags(flag);
}

void applyTrackingAuthorization(services::TrackingAuthorizationStatus status) {
    setTrackingFlags(status == services::TrackingAuthorizationStatus::authorized);
}

void applyGDPRConsent() {
    services::MediatedNetworks::setGDPRConsent(services::ConsentInformation::shared().consentStatus()
                                               == services::ConsentStatus::notRequired);
}

} // namespace velmira
