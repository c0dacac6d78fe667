// Tracking authorization: the prompt only while not determined, its answer kept across runs and
// handed to every waiting completion on a background thread, the restricted device, and the
// platform's settings screen that changes the answer.
#include "ServicesTest.h"

#include "platform/foundation/Console.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/services/ApplicationSettingsViewController.h"
#include "platform/services/URLOpener.h"
#include "platform/ui/application/Application.h"

#include "support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

using namespace services;
using namespace services_test;

namespace {

// Drives the tracking permission, the settings screen that edits it and the handing on of links,
// all through shared services that the fixture has reset. A request stores the status it is given
// and then marks the completion as called, and the wait runs the main loop until that mark is
// seen. The prompt and the settings screen are worked by tapping labels, with the screen's clock
// moved on between steps. Rereading the service files shows what was stored. The link tests read
// the launcher's record and the captured console instead.
class TrackingTest : public ServicesTest {
protected:
    TrackingAuthorization& tracking() { return TrackingAuthorization::shared(); }

    // The status starts at -1, so an answer that has not arrived cannot be taken for a real
    // status.
    struct Answer {
        CompletionThread thread;
        std::atomic<int> status{-1};
    };
    // The completion holds a reference to the answer and runs on another thread, so the answer has
    // to live until waitFor() has seen it.
    void request(Answer& answer) {
        tracking().requestTrackingAuthorization([&answer](TrackingAuthorizationStatus status) {
            // The status is stored before record() raises the flag. waitFor() returns as soon as
            // the flag is up, so in the other order a test could still read -1.
            answer.status = int(status);
            answer.thread.record();
        });
    }
    void waitFor(Answer& answer) {
        ASSERT_TRUE(runUntil([&] { return answer.thread.called.load(); }));
    }
};

TEST_F(TrackingTest, ThePromptAsksOnceAndEveryWaitingRequestGetsTheAnswerOffTheMainThread) {
    showScreen();
    EXPECT_EQ(tracking().trackingAuthorizationStatus(), TrackingAuthorizationStatus::notDetermined);
    Answer first, second;
    request(first);
    // The second request comes while the first is unanswered, so the one tap below has to serve
    // both.
    request(second);
    screen().advance(0.5);
    ASSERT_TRUE(tracking().prompt());
    EXPECT_EQ(screen().visibleViewController(), tracking().prompt());
    EXPECT_NE(screen().view("Ask App Not to Track"), nullptr);

    screen().tapLabelled("Allow");
    screen().advance(0.5);
    waitFor(first);
    waitFor(second);
    // 3 is the number of the authorized status, which is read back by name after the relaunch
    // below.
    EXPECT_EQ(first.status, 3);
    EXPECT_EQ(second.status, 3);
    EXPECT_FALSE(first.thread.onMain);
    EXPECT_FALSE(second.thread.onMain);
    screen().advance(0.5);
    EXPECT_FALSE(tracking().prompt());

    // Reading the files again drops what was held in memory, so the authorized status that follows
    // comes from storage.
    relaunch();
    EXPECT_EQ(tracking().trackingAuthorizationStatus(), TrackingAuthorizationStatus::authorized);
    Answer later;
    request(later);
    waitFor(later);
    // Time passes before the check, so that a prompt that was merely late would be seen.
    screen().advance(0.5);
    EXPECT_FALSE(tracking().prompt()) << "an answered question is not asked again";
    EXPECT_EQ(later.status, 3);
    EXPECT_FALSE(later.thread.onMain);
}

TEST_F(TrackingTest, ARestrictedDeviceOrAMissingWindowAnswersWithoutAPrompt) {
    setProfile([](auto& p) { p.trackingRestricted = true; });
    // A window is shown here, so the lack of a prompt comes from the restriction and not from
    // having nowhere to show it.
    showScreen();
    Answer restricted;
    request(restricted);
    waitFor(restricted);
    screen().advance(0.5);
    EXPECT_FALSE(tracking().prompt());
    EXPECT_EQ(restricted.status, int(TrackingAuthorizationStatus::restricted));

    setProfile([](auto& p) { p.trackingRestricted = false; });
    ui::Application::shared().reset(); // no key window
    Answer nowhere;
    request(nowhere);
    screen().advance(0.1);
    waitFor(nowhere);
    // The completion still runs without a window, but the question stays open: the status it gets
    // is notDetermined, not denied.
    EXPECT_EQ(nowhere.status, int(TrackingAuthorizationStatus::notDetermined));
}

TEST_F(TrackingTest, TheSettingsScreenForTheApplicationChangesTheAnswerThatIsKept) {
    URLOpener::install();
    showScreen();
    // The settings address goes through the opener installed above, which brings up the
    // application's own settings screen.
    ui::Application::shared().open(*foundation::URL::parse(ui::Application::openSettingsURLString));
    screen().advance(0.6);
    ASSERT_TRUE(ApplicationSettingsViewController::onScreen());

    screen().tapLabelled("Allow Tracking");
    EXPECT_EQ(tracking().trackingAuthorizationStatus(), TrackingAuthorizationStatus::authorized);
    // The first tap authorized tracking and the second takes it back. The result is denied, not
    // notDetermined, and the relaunch shows that it was stored.
    screen().tapLabelled("Allow Tracking");
    relaunch();
    EXPECT_EQ(tracking().trackingAuthorizationStatus(), TrackingAuthorizationStatus::denied);

    // Photo access: the row shows the stored answer and a choice in its sheet replaces it.
    auto& library = photos::PhotoLibrary::shared();
    // Before a choice is made the photo row reads "Ask Next Time"; after the sheet it carries the
    // chosen text.
    EXPECT_NE(screen().view("Ask Next Time"), nullptr);
    screen().tapLabelled("Photos");
    screen().advance(0.6);
    screen().tapLabelled("Selected Photos");
    screen().advance(0.6);
    EXPECT_EQ(library.authorizationStatus(photos::AccessLevel::readWrite), photos::AuthorizationStatus::limited);
    EXPECT_NE(screen().view("Selected Photos"), nullptr);

    screen().tapLabelled("Done");
    screen().advance(0.6);
    EXPECT_FALSE(ApplicationSettingsViewController::onScreen());

    // Restricted: the row is shown dimmed and a tap changes nothing.
    setProfile([](auto& p) { p.trackingRestricted = true; });
    ui::Application::shared().open(*foundation::URL::parse(ui::Application::openSettingsURLString));
    screen().advance(0.6);
    screen().tapLabelled("Allow Tracking");
    setProfile([](auto& p) { p.trackingRestricted = false; });
    // The answer was denied before the tap, so a tap that worked would leave authorized here. The
    // restriction is lifted first because the check is about the stored answer.
    EXPECT_EQ(tracking().trackingAuthorizationStatus(), TrackingAuthorizationStatus::denied);
}

TEST_F(TrackingTest, LinksGoToTheDesktopOpenerOnlyForWebMailAndMessagingSchemes) {
    URLOpener::install();
    struct Case {
        const char* url;
        bool handed;
    };
    const Case cases[] = {
        {"https://example.com/privacy?lang=ja", true},
        {"http://example.com", true},
        {"mailto:support@example.com", true},
        {"line://ti/p/@example", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ssh://host", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        // The launcher's list keeps growing through the loop, so the count before the call is what
        // tells whether this case added a launch.
        size_t before = launcher->launches().size();
        foundation::Console::Capture console;
        ui::Application::shared().open(*foundation::URL::parse(c.url));
        auto launches = launcher->launches();
        if (c.handed) {
            // This must be a fatal check, because back() on an empty list is undefined.
            ASSERT_EQ(launches.size(), before + 1);
            EXPECT_EQ(launches.back().program, "xdg-open");
            EXPECT_EQ(launches.back().arguments, std::vector<std::string>{c.url});
            EXPECT_TRUE(console.lines().empty());
        } else {
            EXPECT_EQ(launches.size(), before);
            ASSERT_EQ(console.lines().size(), 1u);
            // rfind() from position 0 tests for a prefix, so the words after the link may differ
            // from scheme to scheme.
            EXPECT_EQ(console.lines()[0].rfind("Refused to open " + std::string(c.url), 0), 0u);
        }
    }
}

TEST_F(TrackingTest, ALinkTheDesktopCannotOpenSaysWhichLinkAndWhy) {
    // The real launcher, with PATH pointing at a folder that holds the case's xdg-open.
    URLOpener::install();
    ProgramLauncher::setCurrent(std::make_shared<DesktopLauncher>());
    const auto bin = home.path() / "bin";
    testsupport::ScopedEnvironment environment;
    // PATH names this one folder, so an xdg-open installed on the machine is not found. The
    // scripts still run: they name /bin/sh in full and use just the shell's built-in exit.
    environment.set("PATH", bin.string());
    struct Case {
        const char* name;
        const char* script; // nothing: no xdg-open at all
        std::filesystem::perms mode;
        const char* reason;
    };
    const auto runnable = std::filesystem::perms::owner_all;
    const Case cases[] = {
        {"missing", nullptr, runnable, "xdg-open could not be started: No such file or directory"},
        {"not runnable", "#!/bin/sh\nexit 0\n", std::filesystem::perms::owner_read,
         "xdg-open could not be started: Permission denied"},
        {"fails", "#!/bin/sh\nexit 4\n", runnable, "xdg-open exited with status 4"},
    };
    const std::string link = "https://example.com/privacy?lang=en";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The folder is emptied for each case; a script left from the case before would otherwise
        // be run.
        std::filesystem::remove_all(bin);
        std::filesystem::create_directories(bin);
        if (c.script) {
            // The temporary stream closes at the end of this statement, so the script is complete
            // and no longer open for writing when it is started.
            std::ofstream(bin / "xdg-open") << c.script;
            std::filesystem::permissions(bin / "xdg-open", c.mode);
        }
        foundation::Console::Capture console;
        ui::Application::shared().open(*foundation::URL::parse(link));
        // The limit is in real time, because a child process does not follow the manual clock. The
        // loop just sleeps and never turns the main loop, so the message has to arrive without it.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (console.lines().empty() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_EQ(console.lines(), std::vector<std::string>{"Could not open " + link + ": " + c.reason});
    }
}

} // namespace
