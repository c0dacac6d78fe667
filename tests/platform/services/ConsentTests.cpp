// The consent client: statuses before and after a refresh by region, the answer kept across
// runs, the form shown only while consent is required, the privacy-options form, offline
// failures, and the threads that completions run on.
#include "ServicesTest.h"

#include "platform/foundation/Console.h"
#include "platform/services/ConsentForm.h"

#include <gtest/gtest.h>

using namespace services;
using namespace services_test;

namespace {

// Takes the consent client through refreshes, forms and relaunches, with the profile saying
// whether the region requires consent and whether the network is reachable. A test usually sets
// the profile, calls refresh() so that the client takes it over, and then asks for a form. A
// form's completion waits for the user's tap if the form appears, and runs within the call if it
// does not. The client is a shared object, so its state carries over from step to step within a
// test.
class ConsentTest : public ServicesTest {
protected:
    // Refreshes and moves time until the completion has run; returns its error.
    std::optional<Error> refresh(RequestParameters parameters = {}) {
        std::optional<Error> result;
        bool done = false;
        // The completion writes to locals of this function by reference, so it must run before
        // refresh() returns.
        ConsentInformation::shared().requestConsentInfoUpdate(parameters, [&](const std::optional<Error>& error) {
            thread.record();
            result = error;
            done = true;
        });
        // Half the delay must not be enough. The full delay after it brings the total to one and a
        // half, safely past the due time.
        screen().advance(ConsentInformation::refreshDelay / 2);
        EXPECT_FALSE(done) << "a refresh takes a moment";
        screen().advance(ConsentInformation::refreshDelay);
        EXPECT_TRUE(done);
        return result;
    }
    ConsentInformation& consent() { return ConsentInformation::shared(); }
    CompletionThread thread;
};

TEST_F(ConsentTest, EverythingIsUnknownBeforeTheFirstRefreshOfAnInstallation) {
    EXPECT_EQ(consent().consentStatus(), ConsentStatus::unknown);
    EXPECT_EQ(consent().privacyOptionsRequirementStatus(), PrivacyOptionsRequirementStatus::unknown);
    // Unknown counts as no: ads may not be requested until a refresh or a stored answer settles
    // the status.
    EXPECT_FALSE(consent().canRequestAds());
}

TEST_F(ConsentTest, ARefreshSetsTheStatusesByRegionOnTheMainThread) {
    struct Case {
        bool regionRequires;
        ConsentStatus status;
        PrivacyOptionsRequirementStatus privacyOptions;
        bool canRequestAds;
    };
    for (auto c : {Case{true, ConsentStatus::required, PrivacyOptionsRequirementStatus::required, false},
                   Case{false, ConsentStatus::notRequired, PrivacyOptionsRequirementStatus::notRequired, true}}) {
        SCOPED_TRACE(c.regionRequires ? "region requires consent" : "region does not");
        // Without the reset the second region would start from the first one's status instead of
        // from unknown.
        consent().reset();
        setProfile([&](auto& p) { p.consentRequired = c.regionRequires; });
        EXPECT_FALSE(refresh().has_value());
        EXPECT_TRUE(thread.onMain);
        EXPECT_EQ(consent().consentStatus(), c.status);
        EXPECT_EQ(consent().privacyOptionsRequirementStatus(), c.privacyOptions);
        EXPECT_EQ(consent().canRequestAds(), c.canRequestAds);
    }
}

TEST_F(ConsentTest, TheFormAppearsWhileRequiredAndItsAnswerOutlivesARelaunch) {
    setProfile([](auto& p) { p.consentRequired = true; });
    auto menu = showScreen();
    ASSERT_FALSE(refresh().has_value());

    bool closed = false;
    ConsentForm::loadAndPresentIfRequired(menu, [&](const std::optional<Error>& error) {
        EXPECT_FALSE(error.has_value());
        thread.record();
        closed = true;
    });
    // Gives the form time to load and appear. Only the tap further down lets the completion run.
    screen().advance(0.5);
    ASSERT_TRUE(ConsentForm::formOnScreen());
    EXPECT_EQ(screen().visibleViewController(), ConsentForm::formOnScreen());
    EXPECT_FALSE(closed) << "the completion waits for the user's answer";

    screen().tapLabelled("Do not consent");
    screen().advance(0.5);
    EXPECT_TRUE(closed);
    EXPECT_TRUE(thread.onMain);
    EXPECT_FALSE(ConsentForm::formOnScreen());
    // Obtained means that the user has answered, not that the answer was yes: after a refusal ads
    // may still be requested, and answer() tells the two apart.
    EXPECT_EQ(consent().consentStatus(), ConsentStatus::obtained);
    EXPECT_TRUE(consent().canRequestAds());

    relaunch();
    // Read before any refresh of the new run, so both the status and the answer come from storage.
    EXPECT_EQ(consent().consentStatus(), ConsentStatus::obtained) << "kept before this run's refresh";
    EXPECT_EQ(consent().answer(), ConsentAnswer::doNotConsent);
    ASSERT_FALSE(refresh().has_value());
    // The region still requires consent, but a refresh does not turn an answered status back to
    // required.
    EXPECT_EQ(consent().consentStatus(), ConsentStatus::obtained);

    bool again = false;
    ConsentForm::loadAndPresentIfRequired(menu, [&](const std::optional<Error>& error) {
        EXPECT_FALSE(error.has_value());
        again = true;
    });
    // No time is advanced between the call and this check, so the completion must have run inside
    // the call.
    EXPECT_TRUE(again) << "no form once answered: the completion runs at once";
    EXPECT_FALSE(ConsentForm::formOnScreen());
}

TEST_F(ConsentTest, NoFormWhereConsentIsNotRequiredOrForAUserUnderTheAgeOfConsent) {
    auto menu = showScreen();
    // The profile is left as it is here, and in it the region does not require consent.
    ASSERT_FALSE(refresh().has_value());
    bool completed = false;
    // True only if the completion ran and brought no error.
    ConsentForm::loadAndPresentIfRequired(menu, [&](const std::optional<Error>& error) { completed = !error; });
    EXPECT_TRUE(completed);
    EXPECT_FALSE(ConsentForm::formOnScreen());

    setProfile([](auto& p) { p.consentRequired = true; });
    ASSERT_FALSE(refresh({.tagForUnderAgeOfConsent = true}).has_value());
    // Cleared so that the first call's success cannot stand in for the second's.
    completed = false;
    ConsentForm::loadAndPresentIfRequired(menu, [&](const std::optional<Error>& error) { completed = !error; });
    EXPECT_TRUE(completed);
    EXPECT_FALSE(ConsentForm::formOnScreen());
    // Consent stays required although no form can collect it and the completion reports no error.
    // Callers must therefore ask canRequestAds() and not take a missing error as permission.
    EXPECT_EQ(consent().consentStatus(), ConsentStatus::required);
    EXPECT_FALSE(consent().canRequestAds());
}

TEST_F(ConsentTest, OfflineTheRefreshAndTheFormFailReadablyAndNothingChanges) {
    setProfile([](auto& p) { p.consentRequired = true; });
    auto menu = showScreen();
    // This refresh, made while online, sets the status to required, which gives the failed one
    // below something to leave unchanged.
    ASSERT_FALSE(refresh().has_value());

    setProfile([](auto& p) { p.networkReachable = false; });
    auto error = refresh();
    ASSERT_TRUE(error.has_value());
    EXPECT_TRUE(thread.onMain);
    EXPECT_EQ(error->localizedDescription(), offlineDescription);
    EXPECT_EQ(consent().consentStatus(), ConsentStatus::required);

    std::optional<Error> formError;
    ConsentForm::loadAndPresentIfRequired(menu, [&](const std::optional<Error>& e) { formError = e; });
    // The form's failure arrives at once, whereas the refresh reports its own only after the
    // delay.
    ASSERT_TRUE(formError.has_value());
    // The form's message need only contain the offline text, while the refresh's message equals
    // it.
    EXPECT_NE(formError->localizedDescription().find(offlineDescription), std::string::npos);
    EXPECT_FALSE(ConsentForm::formOnScreen());
}

TEST_F(ConsentTest, ThePrivacyOptionsFormChangesTheAnswerWhereOptionsAreRequired) {
    auto menu = showScreen();
    ASSERT_FALSE(refresh().has_value());
    std::optional<Error> error;
    ConsentForm::presentPrivacyOptionsForm(menu, [&](const std::optional<Error>& e) { error = e; });
    // Where no options are required the request is refused within the call, with an error and no
    // form.
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->localizedDescription(), "Privacy options are not required.");

    setProfile([](auto& p) { p.consentRequired = true; });
    ASSERT_FALSE(refresh().has_value());
    // Stores a first answer without showing a form, so that the tap on "Consent" below has
    // something to change.
    consent().recordAnswer(ConsentAnswer::doNotConsent);
    bool closed = false;
    ConsentForm::presentPrivacyOptionsForm(menu, [&](const std::optional<Error>& e) { closed = !e; });
    screen().advance(0.5);
    ASSERT_TRUE(ConsentForm::formOnScreen());

    // A second form while one is up, or from a screen that already presents, is refused.
    error.reset();
    // The error was cleared first, so the earlier refusal cannot satisfy the check. Being refused
    // leaves the first form open, and the tap below answers that one.
    ConsentForm::presentPrivacyOptionsForm(menu, [&](const std::optional<Error>& e) { error = e; });
    EXPECT_TRUE(error.has_value());

    screen().tapLabelled("Consent");
    screen().advance(0.5);
    EXPECT_TRUE(closed);
    EXPECT_EQ(consent().answer(), ConsentAnswer::consent);
    EXPECT_EQ(consent().consentStatus(), ConsentStatus::obtained);
}

} // namespace
