// The app-open ad manager's show request: never an ad ready, so the console line, the delegate
// told once, and a load only where ads may be requested; a load fails offline with its line; a
// held ad stays fresh for four hours.
#include "support/ConsentState.h"
#include "support/LaunchTest.h"

#include "platform/foundation/Console.h"

#include <gtest/gtest.h>

using namespace testsupport;
using velmira::AppOpenAdManager;

namespace {

struct CountingDelegate : velmira::AppOpenAdManagerDelegate {
    int completions = 0;
    void appOpenAdManagerAdDidComplete() override { ++completions; }
};

class AppOpenAds : public LaunchTest {
protected:
    AppOpenAds() {
        delegate = std::make_shared<CountingDelegate>();
        manager().appOpenAdManagerDelegate = delegate;
        services::MobileAds::shared().start();
        screen().advance(1);
    }
    AppOpenAdManager& manager() { return AppOpenAdManager::shared(); }
    std::shared_ptr<CountingDelegate> delegate;
};

TEST_F(AppOpenAds, WhereAdsMayBeRequestedTheShowRequestLoadsOneAdAndHoldsIt) {
    leaveConsent(time, services::ConsentStatus::notRequired);
    foundation::Console::Capture console;
    manager().showAdIfAvailable();
    screen().advance(services::AppOpenAd::loadDelay + 0.5);
    EXPECT_EQ(console.lines(),
              (std::vector<std::string>{"App open ad is not ready yet.", "Start loading app open ad."}));
    EXPECT_EQ(delegate->completions, 1);
    ASSERT_TRUE(manager().appOpenAd);
    EXPECT_FALSE(manager().isLoadingAd);
    ASSERT_TRUE(manager().loadTime);

    // Fresh for four hours: a second load does nothing; after that it loads again.
    manager().loadAd();
    EXPECT_FALSE(manager().isLoadingAd);
    manager().loadTime = *manager().loadTime - AppOpenAdManager::adLifetime;
    manager().loadAd();
    EXPECT_TRUE(manager().isLoadingAd);
}

TEST_F(AppOpenAds, WithoutAllowedAdsOnlyTheFirstLineAppears) {
    leaveConsent(time, services::ConsentStatus::required);
    foundation::Console::Capture console;
    manager().showAdIfAvailable();
    screen().advance(2);
    EXPECT_EQ(console.lines(), std::vector<std::string>{"App open ad is not ready yet."});
    EXPECT_EQ(delegate->completions, 1);
    EXPECT_FALSE(manager().appOpenAd);
}

TEST_F(AppOpenAds, OfflineTheLoadFailsWithItsLineAndHoldsNoAd) {
    leaveConsent(time, services::ConsentStatus::notRequired);
    setProfile([](auto& p) { p.networkReachable = false; });
    foundation::Console::Capture console;
    manager().showAdIfAvailable();
    screen().advance(services::AppOpenAd::loadDelay + 0.5);
    ASSERT_EQ(console.lines().size(), 3u);
    EXPECT_EQ(console.lines()[2],
              std::string("App open ad failed to load with error: ") + services::offlineDescription);
    EXPECT_FALSE(manager().appOpenAd);
    EXPECT_FALSE(manager().loadTime);
    EXPECT_FALSE(manager().isLoadingAd);
}

TEST_F(AppOpenAds, AGoneDelegateIsSkipped) {
    delegate.reset();
    foundation::Console::Capture console;
    manager().showAdIfAvailable();
    EXPECT_EQ(console.lines().front(), "App open ad is not ready yet.");
}

} // namespace
