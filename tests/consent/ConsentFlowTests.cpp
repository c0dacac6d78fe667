// The home menu's consent flow, launched through the real delegates and storyboard: the order of
// form, tracking prompt and ad-network start on a first installation, the start before the
// refresh on a later run, exactly one start per run, offline runs, and no rerun on returning to
// the menu.
#include "support/ConsentState.h"
#include "support/LaunchTest.h"

#include "platform/foundation/Console.h"
#include "platform/services/ConsentForm.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace testsupport;
using services::ConsentStatus;
using services::TrackingAuthorizationStatus;

namespace {

class ConsentFlow : public LaunchTest {
protected:
    std::shared_ptr<ui::ViewController> form() { return services::ConsentForm::formOnScreen(); }
    std::shared_ptr<ui::ViewController> prompt() { return services::TrackingAuthorization::shared().prompt(); }
    bool startsBecome(int count) {
        return settle([&] { return starts() == count; });
    }
};

TEST_F(ConsentFlow, FirstInstallationWhereConsentIsRequiredShowsFormThenPromptThenStarts) {
    setProfile([](auto& p) { p.consentRequired = true; });
    launch();
    screen().advance(0.9);
    EXPECT_FALSE(form()) << "nothing before the 1.0 s step";
    screen().advance(0.1 + services::ConsentInformation::refreshDelay + 0.5);
    ASSERT_TRUE(form());
    EXPECT_FALSE(prompt());
    EXPECT_EQ(starts(), 0);

    screen().tapLabelled("Consent");
    screen().advance(1);
    EXPECT_FALSE(form());
    ASSERT_TRUE(prompt()) << "the tracking prompt follows the form";
    EXPECT_EQ(starts(), 0);
    screen().advance(0.5);

    screen().tapLabelled("Allow");
    ASSERT_TRUE(startsBecome(1));
    EXPECT_EQ(tracking(), TrackingAuthorizationStatus::authorized);
    // Consent obtained counts like required for the mediated networks.
    EXPECT_EQ(services::MediatedNetworks::userConsent(), false);
    EXPECT_EQ(services::MediatedNetworks::advertiserTrackingEnabled(), false);
    EXPECT_EQ(services::MediatedNetworks::gdprConsent(), false);
}

TEST_F(ConsentFlow, WhereConsentIsNotRequiredThePromptComesAloneAndAnyAnswerStarts) {
    for (const char* answer : {"Allow", "Ask App Not to Track"}) {
        SCOPED_TRACE(answer);
        services::ConsentInformation::shared().reset();
        leaveTracking(TrackingAuthorizationStatus::notDetermined);
        relaunch();
        screen().advance(1.0 + services::ConsentInformation::refreshDelay + 0.5);
        EXPECT_FALSE(form());
        ASSERT_TRUE(prompt());
        screen().advance(0.5);
        screen().tapLabelled(answer);
        EXPECT_TRUE(startsBecome(1));
        screen().advance(1);
        EXPECT_EQ(starts(), 1);
    }
}

TEST_F(ConsentFlow, ALaterRunWithEverythingDecidedStartsBeforeTheRefreshAndOnlyOnce) {
    leaveConsent(time, ConsentStatus::notRequired);
    leaveTracking(TrackingAuthorizationStatus::authorized);
    relaunch();
    EXPECT_EQ(starts(), 1) << "requested on the menu's first appearance from the stored answer";
    EXPECT_EQ(services::MediatedNetworks::userConsent(), true);
    EXPECT_EQ(services::MediatedNetworks::advertiserTrackingEnabled(), true);
    EXPECT_EQ(services::MediatedNetworks::gdprConsent(), true);
    screen().advance(services::ConsentInformation::refreshDelay + 2);
    EXPECT_EQ(starts(), 1) << "the refresh and form completions find the start made";
    EXPECT_FALSE(form());
    EXPECT_FALSE(prompt());
}

TEST_F(ConsentFlow, OfflineTheRefreshFailsWithOneLineAndTheStoredAnswerStillStarts) {
    leaveConsent(time, ConsentStatus::notRequired);
    leaveTracking(TrackingAuthorizationStatus::denied);
    setProfile([](auto& p) { p.networkReachable = false; });
    foundation::Console::Capture console;
    relaunch();
    screen().advance(services::ConsentInformation::refreshDelay + 2);
    EXPECT_EQ(starts(), 1);
    const std::string line = std::string("Error: ") + services::offlineDescription;
    // One line from the launch's refresh, one from the menu's.
    auto lines = console.lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), line), 2);
    EXPECT_FALSE(form());
}

TEST_F(ConsentFlow, WithoutAllowedAdsNothingStarts) {
    // Consent required and the form dismissed without an answer is not possible here; an unknown
    // status after a failed refresh is: no ads may be requested.
    setProfile([](auto& p) { p.networkReachable = false; });
    leaveTracking(TrackingAuthorizationStatus::denied);
    launch();
    screen().advance(3);
    EXPECT_EQ(starts(), 0);
}

TEST_F(ConsentFlow, ReturningToTheMenuDoesNotRunTheFlowAgain) {
    leaveConsent(time, ConsentStatus::required);
    leaveTracking(TrackingAuthorizationStatus::denied);
    relaunch();
    screen().advance(services::ConsentInformation::refreshDelay + 0.5);
    ASSERT_TRUE(form()) << "the first appearance ran the flow";
    screen().tapLabelled("Do not consent");
    screen().advance(1);
    EXPECT_EQ(starts(), 1);
    // The menu appears again after a screen over it goes away.
    auto menu = screen().visibleViewController();
    menu->present(ui::ViewController::make(), false);
    screen().advance(0.1);
    menu->dismiss(false);
    screen().advance(services::ConsentInformation::refreshDelay + 1);
    EXPECT_FALSE(form());
    EXPECT_EQ(starts(), 1);
}

} // namespace
