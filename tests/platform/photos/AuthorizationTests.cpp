// Photo-library access: the kept answer, the prompt and its answer on a background thread, the
// device's restriction, and the settings screen's setter.
#include "LibraryTest.h"

#include "platform/foundation/MainQueue.h"
#include "platform/photos/AuthorizationStore.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/ui/controllers/AlertCardLayout.h"
#include "platform/ui/controllers/AlertController.h"
#include "platform/ui/controllers/PresentationController.h"

#include <algorithm>
#include <atomic>
#include <fstream>
#include <thread>

namespace {

using photos::AccessLevel;
using photos::AuthorizationStatus;

// The library is one shared object for the whole process, while the fixture, with its temporary
// home and device profile, is made anew for each test. The tests therefore rely on the library
// reading its status from the store file and the profile each time, not from memory.
class AuthorizationTest : public testsupport::LibraryTest {
protected:
    photos::PhotoLibrary& library = photos::PhotoLibrary::shared();

    // The callback fills this in on another thread while the test polls it, so the fields are
    // atomic. It must outlive the callback, which holds it by reference.
    struct Answer {
        std::atomic<bool> arrived{false};
        std::atomic<int> status{-1};
        std::atomic<bool> onMainThread{false};
    };
    // Requests access and records the answer; the caller runs the screen until it arrives.
    void request(Answer& answer) {
        // The calling thread stands for the main one, so this must run on the test's own thread.
        // The id is taken here because inside the callback it would name the callback's thread.
        auto mainThread = std::this_thread::get_id();
        library.requestAuthorization(AccessLevel::readWrite, [&answer, mainThread](AuthorizationStatus status) {
            answer.status = static_cast<int>(status);
            answer.onMainThread = std::this_thread::get_id() == mainThread;
            // Set last: once waitFor sees it true, status and onMainThread are already written.
            // Moving it up would let the test read their starting values.
            answer.arrived = true;
            foundation::mainQueue().async([] {}); // wakes the main loop that waits for it
        });
    }
    bool waitFor(Answer& answer) {
        return runUntil([&] { return answer.arrived.load(); });
    }
    // Gives the prompt something to be presented on; without a screen the request comes back
    // undecided, as a later test shows.
    void showPlainScreen() { screen().show(ui::ViewController::make()); }
};

TEST_F(AuthorizationTest, EachAnswerOfThePromptIsKeptAndArrivesOffTheMainThread) {
    const std::pair<const char*, AuthorizationStatus> answers[] = {
        {"Allow Full Access", AuthorizationStatus::authorized},
        {"Limit Access", AuthorizationStatus::limited},
        {"Don't Allow", AuthorizationStatus::denied},
    };
    for (auto& [button, expected] : answers) {
        SCOPED_TRACE(button);
        // Without this reset the second round would find the first round's "authorized" and be
        // answered with no prompt to tap.
        library.setAuthorizationStatus(AccessLevel::readWrite, AuthorizationStatus::notDetermined);
        EXPECT_EQ(library.authorizationStatus(AccessLevel::readWrite), AuthorizationStatus::notDetermined);
        showPlainScreen();
        // A fresh record for each round, since nothing sets arrived back to false.
        Answer answer;
        request(answer);
        screen().advance(ui::PresentationController::transitionDuration);
        auto alert = std::dynamic_pointer_cast<ui::AlertController>(screen().visibleViewController());
        ASSERT_TRUE(alert);
        // An assertion, not an expectation, because the lines below index up to 2 and must not run
        // on a shorter list.
        ASSERT_EQ(alert->actions().size(), 3u);
        EXPECT_EQ(alert->actions()[0]->title(), "Allow Full Access");
        EXPECT_EQ(alert->actions()[1]->title(), "Limit Access");
        EXPECT_EQ(alert->actions()[2]->title(), "Don't Allow");
        EXPECT_EQ(alert->actions()[2]->style(), ui::AlertAction::Style::cancel);
        EXPECT_NE(alert->message()->find(home.pictures().string()), std::string::npos) << "names the library's folder";
        EXPECT_FALSE(answer.arrived) << "nothing before the user answers";

        screen().tapLabelled(button);
        screen().advance(ui::PresentationController::transitionDuration);
        ASSERT_TRUE(waitFor(answer));
        EXPECT_EQ(answer.status, static_cast<int>(expected));
        EXPECT_FALSE(answer.onMainThread);

        // Kept across runs: a fresh store reads the same answer from the file.
        EXPECT_EQ(photos::AuthorizationStore().stored(AccessLevel::readWrite), expected);
        EXPECT_EQ(library.authorizationStatus(AccessLevel::readWrite), expected);
        // The loop sets and answers read-write alone, so the add-only status can only be derived
        // from it.
        EXPECT_EQ(library.authorizationStatus(AccessLevel::addOnly), expected) << "adding follows read-write";
    }
}

TEST_F(AuthorizationTest, ThePromptIsLaidOutAsEveryAlertCard) {
    // The title stands apart from the message, and a hairline runs over each button, as in the
    // other system prompts.
    showPlainScreen();
    Answer answer;
    request(answer);
    screen().advance(ui::PresentationController::transitionDuration);
    screen().settle();
    auto alert = std::dynamic_pointer_cast<ui::AlertController>(screen().visibleViewController());
    ASSERT_TRUE(alert);
    auto title = screen().view(*alert->alertTitle());
    auto message = screen().view(*alert->message());
    ASSERT_TRUE(title && message);
    EXPECT_NEAR(message->frame().minY() - title->frame().maxY(), ui::AlertCardLayout::titleGap, 0.01);

    // The card is taken to be the first subview of the alert's view. The climb below ends only at
    // this very view, so each label has to lie somewhere inside it.
    const auto& card = *alert->view()->subviews().front();
    for (const char* button : {"Allow Full Access", "Limit Access", "Don't Allow"}) {
        auto row = screen().view(button);
        ASSERT_TRUE(row) << button;
        while (row->superview().get() != &card)
            row = row->superview(); // from the title's label up to the button on the card
        // The button itself is among the card's subviews and shares its own top and width, so the
        // height is what tells the line from it. Positions are compared exactly, without a
        // tolerance.
        const bool hairline = std::ranges::any_of(card.subviews(), [&](const auto& view) {
            const gfx::Rect line = view->frame();
            return line.minY() == row->frame().minY() && line.width() == row->frame().width()
                && line.height() == ui::AlertCardLayout::separatorThickness;
        });
        EXPECT_TRUE(hairline) << "a line over " << button;
    }
    // The prompt is answered before the test returns, because the pending callback writes into the
    // local answer.
    screen().tapLabelled("Don't Allow");
    screen().advance(ui::PresentationController::transitionDuration);
    ASSERT_TRUE(waitFor(answer));
}

TEST_F(AuthorizationTest, ADecidedStatusAnswersAtOnceWithoutAPromptAndConcurrentRequestsShareOneAnswer) {
    showPlainScreen();
    library.setAuthorizationStatus(AccessLevel::readWrite, AuthorizationStatus::denied);
    Answer decided;
    request(decided);
    ASSERT_TRUE(waitFor(decided));
    EXPECT_EQ(decided.status, static_cast<int>(AuthorizationStatus::denied));
    EXPECT_FALSE(std::dynamic_pointer_cast<ui::AlertController>(screen().visibleViewController()));

    library.setAuthorizationStatus(AccessLevel::readWrite, AuthorizationStatus::notDetermined);
    Answer first, second;
    request(first);
    // Both requests are made before the screen runs again, so the second arrives while the first
    // is still unanswered.
    request(second);
    screen().advance(ui::PresentationController::transitionDuration);
    auto alert = std::dynamic_pointer_cast<ui::AlertController>(screen().visibleViewController());
    ASSERT_TRUE(alert);
    // A second prompt would be presented over the first one, so it would show up here. The single
    // tap below then has to complete both callbacks.
    EXPECT_FALSE(alert->presentedViewController()) << "one prompt for both requests";
    screen().tapLabelled("Allow Full Access");
    screen().advance(ui::PresentationController::transitionDuration);
    ASSERT_TRUE(waitFor(first));
    ASSERT_TRUE(waitFor(second));
    EXPECT_EQ(first.status, static_cast<int>(AuthorizationStatus::authorized));
    EXPECT_EQ(second.status, static_cast<int>(AuthorizationStatus::authorized));
}

// No screen is shown first, so there is nowhere to ask. The request still completes instead of
// hanging, and writes no file, which leaves the question open for a later request.
TEST_F(AuthorizationTest, WithoutAWindowTheRequestStaysUndecided) {
    Answer answer;
    request(answer);
    ASSERT_TRUE(waitFor(answer));
    EXPECT_EQ(answer.status, static_cast<int>(AuthorizationStatus::notDetermined));
    EXPECT_FALSE(std::filesystem::exists(photos::AuthorizationStore::filePath()));
}

TEST_F(AuthorizationTest, TheDeviceCanRestrictAccessWhateverTheUserAnswered) {
    library.setAuthorizationStatus(AccessLevel::readWrite, AuthorizationStatus::authorized);
    restrictPhotoAccess(true);
    EXPECT_EQ(library.authorizationStatus(AccessLevel::readWrite), AuthorizationStatus::restricted);
    // With a screen up, the answer below cannot be put down to having nowhere to show a prompt.
    showPlainScreen();
    Answer answer;
    request(answer);
    ASSERT_TRUE(waitFor(answer));
    EXPECT_EQ(answer.status, static_cast<int>(AuthorizationStatus::restricted));

    // Tries to store the device's answer as the user's. The stored value stays "authorized", so
    // lifting the restriction on the next line brings that back instead of "restricted".
    library.setAuthorizationStatus(AccessLevel::readWrite, AuthorizationStatus::restricted);
    restrictPhotoAccess(false);
    EXPECT_EQ(library.authorizationStatus(AccessLevel::readWrite), AuthorizationStatus::authorized)
        << "restricted is the device's to say, not a stored answer";
}

TEST_F(AuthorizationTest, AnUnreadableStoreCountsAsNotAskedYet) {
    auto path = photos::AuthorizationStore::filePath();
    // Opening a file for writing does not create its folders, and nothing has been stored in this
    // home yet.
    std::filesystem::create_directories(path.parent_path());
    // In turn: no JSON at all, a number where a word belongs, an unknown word, and an array where
    // an object belongs.
    for (const char* contents : {"not json", "{\"readWrite\": 3}", "{\"readWrite\": \"sometimes\"}", "[]"}) {
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the next line reads it. Each round truncates what the last one wrote.
        std::ofstream(path) << contents;
        EXPECT_EQ(library.authorizationStatus(AccessLevel::readWrite), AuthorizationStatus::notDetermined) << contents;
    }
    library.setAuthorizationStatus(AccessLevel::readWrite, AuthorizationStatus::limited);
    EXPECT_EQ(library.authorizationStatus(AccessLevel::readWrite), AuthorizationStatus::limited) << "rewritten whole";
}

} // namespace
