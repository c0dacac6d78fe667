// The ad-network client, the mediated networks' privacy settings, the remote configuration and
// the review request: which thread each completion runs on, what happens offline, and what
// outlives the run.
#include "ServicesTest.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/UserDirectories.h"
#include "platform/services/ReviewRequest.h"
#include "platform/ui/application/Application.h"
#include "platform/ui/application/WindowScene.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>

#include <sys/resource.h>

using namespace services;
using namespace services_test;
namespace fs = std::filesystem;

namespace {

using AdsTest = ServicesTest;

// Drives the service clients on the test's own clock and checks what their completions deliver.
// Advancing the screen makes delayed work due, while the configuration fetch, which completes off
// the main thread, is awaited with runUntil. CompletionThread notes whether a completion ran and
// on which thread. The profile decides whether the network is reachable, and relaunch() stands for
// a new run, so what is read after it must have been stored.
TEST_F(AdsTest, TheClientStartsOnTheMainThreadAndAppOpenAdsLoadOnlyOnline) {
    CompletionThread started;
    InitializationStatus status;
    MobileAds::shared().start([&](const InitializationStatus& s) {
        started.record();
        status = s;
    });
    // Twice the delay puts the clock well past the moment the completion is due.
    screen().advance(MobileAds::startDelay * 2);
    ASSERT_TRUE(started.called);
    EXPECT_TRUE(started.onMain);
    EXPECT_EQ(status.adapterStatuses.size(), 3u);

    std::shared_ptr<AppOpenAd> ad;
    std::optional<Error> error;
    // Both results are cleared before each load, so an ad or error from an earlier load cannot
    // pass for this one's. If the completion never ran, both would stay empty and the next ASSERT
    // would fail.
    auto load = [&](const std::string& unit) {
        ad.reset();
        error.reset();
        AppOpenAd::load(unit, {}, [&](std::shared_ptr<AppOpenAd> a, const std::optional<Error>& e) {
            ad = std::move(a);
            error = e;
        });
        screen().advance(AppOpenAd::loadDelay * 2);
    };
    load("unit/1");
    ASSERT_TRUE(ad);
    EXPECT_EQ(ad->adUnitID(), "unit/1");
    EXPECT_FALSE(error);

    load("");
    EXPECT_FALSE(ad);
    ASSERT_TRUE(error);

    setProfile([](auto& p) { p.networkReachable = false; });
    load("unit/1");
    EXPECT_FALSE(ad);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->localizedDescription(), offlineDescription);
}

TEST_F(AdsTest, MediatedPrivacySettingsAreUnsetUntilSetAndSettableFromAnyThread) {
    EXPECT_FALSE(MediatedNetworks::userConsent());
    EXPECT_FALSE(MediatedNetworks::advertiserTrackingEnabled());
    EXPECT_FALSE(MediatedNetworks::gdprConsent());
    // join() ends the thread before the getters are read, so the comparisons below see both of its
    // writes.
    std::thread([] {
        MediatedNetworks::setUserConsent(true);
        MediatedNetworks::setAdvertiserTrackingEnabled(false);
    }).join();
    MediatedNetworks::setGDPRConsent(true);
    EXPECT_EQ(MediatedNetworks::userConsent(), true);
    EXPECT_EQ(MediatedNetworks::advertiserTrackingEnabled(), false);
    EXPECT_EQ(MediatedNetworks::gdprConsent(), true);
}

TEST_F(AdsTest, RemoteConfigurationServesItsDefaultsAndReportsThatNoFetchWasPossible) {
    const fs::path bundle = home.path() / "bundle";
    fs::create_directories(bundle);
    std::ofstream(bundle / "Defaults.json") << R"({"welcome": "Hello", "limit": 3, "enabled": true})";
    // Defaults are flat: a nested object makes the whole file fail to load.
    std::ofstream(bundle / "Broken.json") << R"({"nested": {"a": 1}})";
    // The main bundle is shared by the process, so its directory is put back once the defaults are
    // loaded. The values read afterwards no longer depend on it.
    const fs::path saved = foundation::Bundle::main().resourceDirectory();
    foundation::Bundle::main().setResourceDirectory(bundle);

    auto& config = RemoteConfig::remoteConfig();
    EXPECT_TRUE(config.setDefaults("Defaults"));
    {
        foundation::Console::Capture console;
        EXPECT_FALSE(config.setDefaults("Broken"));
        EXPECT_FALSE(config.setDefaults("Missing"));
        // Each of the two failures reports one line. Neither disturbs the defaults loaded before,
        // as "welcome" shows below.
        EXPECT_EQ(console.lines().size(), 2u);
    }
    foundation::Bundle::main().setResourceDirectory(saved);
    EXPECT_EQ(config.configValue("welcome").stringValue(), "Hello");
    EXPECT_EQ(config.configValue("limit").numberValue(), 3);
    EXPECT_TRUE(config.configValue("enabled").boolValue());
    EXPECT_EQ(config.configValue("welcome").source(), RemoteConfigSource::defaultValue);
    // The source tells a key that has no default from one that has.
    EXPECT_EQ(config.configValue("absent").source(), RemoteConfigSource::staticValue);
    EXPECT_EQ(config.configValue("absent").stringValue(), "");

    CompletionThread fetched;
    // The completion writes this from another thread, hence the atomic.
    std::atomic<int> status{-1};
    config.fetchAndActivate([&](RemoteConfigFetchAndActivateStatus s, const std::optional<Error>& error) {
        EXPECT_TRUE(error.has_value());
        status = int(s);
        // Recorded last: the wait below ends on fetched.called, and status must be stored by then.
        fetched.record();
    });
    ASSERT_TRUE(runUntil([&] { return fetched.called.load(); }));
    EXPECT_FALSE(fetched.onMain);
    EXPECT_EQ(status, int(RemoteConfigFetchAndActivateStatus::error));
    EXPECT_EQ(config.lastFetchStatus(), RemoteConfigFetchStatus::failure);
    // A failed fetch leaves the defaults in place.
    EXPECT_EQ(config.configValue("welcome").stringValue(), "Hello");
}

TEST_F(AdsTest, TheRatingPromptShowsAtMostThreeTimesAYearAndEveryRequestIsCounted) {
    showScreen();
    auto scene = std::make_shared<ui::WindowScene>(nullptr);
    // shared_from_this() shares ownership with the window's existing owner; a new shared_ptr made
    // from the reference would delete the window a second time.
    scene->addWindow(std::static_pointer_cast<ui::Window>(screen().window().shared_from_this()));
    for (int request = 1; request <= 4; ++request) {
        SCOPED_TRACE(request);
        ReviewRequest::requestReview(scene);
        screen().advance(0.5);
        ASSERT_EQ(ReviewRequest::prompt() != nullptr, request <= 3);
        if (ReviewRequest::prompt()) {
            // The prompt is answered and closed before the relaunch, so a prompt seen in the next
            // round belongs to that round's request.
            screen().tapLabelled("Star 4");
            screen().tapLabelled("Submit");
            screen().advance(0.5);
            EXPECT_FALSE(ReviewRequest::prompt());
        }
        relaunch();
        // The count is read after a relaunch, so it comes from the stored record. The fourth
        // request raises it too, although it shows nothing.
        EXPECT_EQ(ReviewRequest::requestCount(), request);
    }
    EXPECT_EQ(ReviewRequest::promptTimes().size(), 3u);

    // Prompts older than a year no longer count.
    std::ofstream(foundation::UserDirectories::applicationDataDirectory() / "review.json")
        << R"({"requestCount": 4, "promptTimes": [1000, 2000, 3000]})";
    // The record was replaced without a relaunch, so the request has to take the times from the
    // file. It drops the three old ones and adds its own, which leaves one.
    ReviewRequest::requestReview(scene);
    screen().advance(0.5);
    EXPECT_TRUE(ReviewRequest::prompt());
    EXPECT_EQ(ReviewRequest::requestCount(), 5);
    EXPECT_EQ(ReviewRequest::promptTimes().size(), 1u);
}

// A request that cannot be counted shows no prompt: an uncounted prompt could break the limit.
TEST_F(AdsTest, ARequestThatCannotBeCountedShowsNoPrompt) {
    showScreen();
    auto scene = std::make_shared<ui::WindowScene>(nullptr);
    scene->addWindow(std::static_pointer_cast<ui::Window>(screen().window().shared_from_this()));
    foundation::Console::Capture console;
    {
        // A full disk: the record reads, but no file of more than a byte can be written.
        rlimit saved{};
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
        // By default SIGXFSZ ends the process. While it is ignored, a write past the limit fails
        // with an error that the code can report.
        const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit full = saved;
        // Only the soft limit is lowered, because a process without privileges could not raise the
        // hard one again.
        full.rlim_cur = 1;
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &full), 0);
        // The limit covers the whole process, so it is in force for this call alone. The record
        // must therefore be written within the call and not later.
        ReviewRequest::requestReview(scene);
        ::setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previousHandler);
    }
    screen().advance(0.5);
    EXPECT_FALSE(ReviewRequest::prompt());
    EXPECT_EQ(ReviewRequest::requestCount(), 0);
    // This has to be an ASSERT, since the next line reads the first entry.
    ASSERT_EQ(console.lines().size(), 1u) << console.text();
    EXPECT_EQ(console.lines()[0].rfind("Could not write ", 0), 0u) << console.text();
}

// No prompt time is stored, so such a request uses up none of the year's three prompts.
TEST_F(AdsTest, AReviewRequestWithoutAWindowSceneIsCountedAndShowsNothing) {
    ReviewRequest::requestReview(nullptr);
    screen().advance(0.5);
    EXPECT_FALSE(ReviewRequest::prompt());
    EXPECT_EQ(ReviewRequest::requestCount(), 1);
    EXPECT_TRUE(ReviewRequest::promptTimes().empty());
}

} // namespace
