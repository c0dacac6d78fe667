// The mediated networks' privacy settings by consent status and tracking answer: the first two
// flags only for consent not required with tracking authorized, the GDPR consent for consent not
// required; an undetermined answer asks first and sets the two flags from the reply.
#include "support/ConsentState.h"
#include "support/LaunchTest.h"

#include "consent/AdNetworkPrivacy.h"

#include <gtest/gtest.h>

using namespace testsupport;
using services::ConsentStatus;
using services::MediatedNetworks;
using services::TrackingAuthorizationStatus;

namespace {

class AdNetworkPrivacy : public LaunchTest {};

TEST_F(AdNetworkPrivacy, FlagsFollowTheConsentStatusAndTheTrackingAnswer) {
    struct Case {
        ConsentStatus consent;
        TrackingAuthorizationStatus tracking;
        bool flag;
        bool gdpr;
    };
    // Each row changes one or both conditions. Authorized tracking with consent obtained still
    // gives false for both flags, so neither condition is enough alone, while the GDPR value
    // ignores the tracking answer.
    const Case cases[] = {
        {ConsentStatus::notRequired, TrackingAuthorizationStatus::authorized, true, true},
        {ConsentStatus::notRequired, TrackingAuthorizationStatus::denied, false, true},
        {ConsentStatus::obtained, TrackingAuthorizationStatus::authorized, false, false},
        {ConsentStatus::obtained, TrackingAuthorizationStatus::denied, false, false},
        {ConsentStatus::required, TrackingAuthorizationStatus::authorized, false, false},
        {ConsentStatus::unknown, TrackingAuthorizationStatus::authorized, false, false},
        {ConsentStatus::unknown, TrackingAuthorizationStatus::notDetermined, false, false},
    };
    // A plain controller is shown instead of launching the application, so the values come from
    // the two calls below and not from the launch's own consent steps.
    screen().show(ui::ViewController::make());
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "consent " << int(c.consent) << ", tracking " << int(c.tracking));
        // Clears what the previous case set; otherwise a call that did nothing could pass on an
        // old value.
        MediatedNetworks::reset();
        leaveConsent(time, c.consent);
        leaveTracking(c.tracking);
        velmira::applyAdNetworkPrivacy("app");
        velmira::applyGDPRConsent();
        // The stored values are optional, and an unset one does not equal false, so the false
        // cases also prove that the flag was written.
        EXPECT_EQ(MediatedNetworks::userConsent(), c.flag);
        EXPECT_EQ(MediatedNetworks::advertiserTrackingEnabled(), c.flag);
        EXPECT_EQ(MediatedNetworks::gdprConsent(), c.gdpr);
        EXPECT_FALSE(services::TrackingAuthorization::shared().prompt()) << "no prompt from these statuses";
    }
}

TEST_F(AdNetworkPrivacy, AnUndeterminedAnswerIsAskedForAndSetsTheFlagsWhenItComes) {
    screen().show(ui::ViewController::make());
    for (const char* answer : {"Allow", "Ask App Not to Track"}) {
        SCOPED_TRACE(answer);
        MediatedNetworks::reset();
        // Consent not required matters here: the table above shows that an undetermined answer
        // with unknown consent brings no prompt and sets false at once.
        leaveConsent(time, ConsentStatus::notRequired);
        leaveTracking(TrackingAuthorizationStatus::notDetermined);
        velmira::applyAdNetworkPrivacy("app");
        velmira::applyGDPRConsent();
        screen().advance(0.5);
        ASSERT_TRUE(services::TrackingAuthorization::shared().prompt());
        // Unset is told apart from false here, as false would already count as a refusal.
        EXPECT_EQ(MediatedNetworks::userConsent(), std::nullopt) << "nothing set before the answer";
        EXPECT_EQ(MediatedNetworks::advertiserTrackingEnabled(), std::nullopt);
        EXPECT_EQ(MediatedNetworks::gdprConsent(), true) << "the GDPR consent never waits";
        screen().tapLabelled(answer);
        const bool allowed = std::string(answer) == "Allow";
        // The reply may arrive after the tap, so the test waits until the flag holds a value
        // before it compares either one.
        ASSERT_TRUE(settle([] { return MediatedNetworks::advertiserTrackingEnabled().has_value(); }));
        EXPECT_EQ(MediatedNetworks::userConsent(), allowed);
        EXPECT_EQ(MediatedNetworks::advertiserTrackingEnabled(), allowed);
        // Gives the answered prompt time to go before the next answer is tried.
        screen().advance(1);
    }
}

} // namespace
