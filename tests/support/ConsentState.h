#pragma once
// Puts the consent client and the tracking answer into a given state, as an earlier run of the
// application would have left them: a refresh in a region that fits the status (the device
// profile is left saying so), the form's answer where one is needed, then the tracking answer. Needs a manual clock (the refresh takes a
// moment) and runs the main loop.
#include "platform/foundation/DeviceProfile.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/ConsentInformation.h"
#include "platform/services/TrackingAuthorization.h"
#include "support/ManualClockScope.h"

namespace testsupport {

inline void leaveConsent(ManualClockScope& time, services::ConsentStatus status) {
    auto& consent = services::ConsentInformation::shared();
    consent.reset();
    if (status == services::ConsentStatus::unknown)
        return;
    auto profile = foundation::DeviceProfile::current();
    profile.consentRequired = status != services::ConsentStatus::notRequired;
    foundation::DeviceProfile::setCurrent(profile);
    bool done = false;
    consent.requestConsentInfoUpdate({}, [&](const std::optional<services::Error>&) { done = true; });
    while (!done) {
        time.advance(services::ConsentInformation::refreshDelay);
        foundation::RunLoop::main().runPending();
    }
    if (status == services::ConsentStatus::obtained)
        consent.recordAnswer(services::ConsentAnswer::consent);
}

inline void leaveTracking(services::TrackingAuthorizationStatus status) {
    services::TrackingAuthorization::shared().setTrackingAuthorizationStatus(status);
}

} // namespace testsupport
