#pragma once
// The privacy settings handed to the mediated ad networks right before the ad-network client
// starts. The first network's user-consent flag and the second's advertiser-tracking flag are
// true exactly when consent is not required where the user lives and tracking is authorized; the
// third network's GDPR consent is given when consent is not required. Consent obtained counts
// like consent required here. Nothing is stored: the networks keep the settings for the run.
#include "platform/services/TrackingAuthorization.h"

#include <string>

namespace velmira {

// Reads the consent status and, where consent is not required, the tracking status; while that
// is undetermined, asks for it and sets the first two flags from the answer (whenever it comes).
// `appID` is the mediation network's application id; the settings do not depend on it. Main thread.
void applyAdNetworkPrivacy(const std::string& appID);
// Sets the first two networks' flags from a tracking answer. Any thread.
void applyTrackingAuthorization(services::TrackingAuthorizationStatus status);
// Sets the third network's GDPR consent from the consent status. Main thread.
void applyGDPRConsent();

} // namespace velmira
