// The mail composer: what it shows, the message the desktop's mail client receives, its
// outcomes reaching the delegate on the main thread, and a failed hand-off that keeps the message.
#include "ServicesTest.h"

#include "platform/foundation/Console.h"
#include "platform/services/MailComposeViewController.h"
#include "platform/ui/controllers/AlertController.h"
#include "platform/ui/gestures/Responder.h"

#include <gtest/gtest.h>

using namespace services;
using namespace services_test;

namespace {

// Each test opens the composer through the fixture's open(), taps labels and types into the first
// responder, then waits with runUntil for a result or a console line. The launcher records what
// would be started, so the program and its arguments are read back from there. The delegate
// gathers the results and the latest error, and dismisses the controller itself. open() passes on
// whichever delegate the fixture holds at that moment, so a replacement has to be in place before
// it is called.
struct Delegate : MailComposeViewControllerDelegate {
    std::vector<MailComposeResult> results;
    std::optional<Error> error;
    bool onMain = true;
    void mailComposeControllerDidFinish(MailComposeViewController& controller, MailComposeResult result,
                                        const std::optional<Error>& e) override {
        // Once one callback arrives off the main thread this stays false, whatever later callbacks
        // do.
        onMain = onMain && foundation::RunLoop::isMainThread();
        results.push_back(result);
        error = e;
        controller.dismiss(true);
    }
};

class MailComposerTest : public ServicesTest {
protected:
    // The delegate, recipients and subject are set before presenting, and the clock is advanced so
    // that a test's first tap comes after the presentation animation. A second call replaces the
    // composer held by the fixture.
    std::shared_ptr<MailComposeViewController> open(std::vector<std::string> to = {"support@example.com"}) {
        auto menu = showScreen();
        composer = std::make_shared<MailComposeViewController>();
        composer->setMailComposeDelegate(delegate);
        composer->setToRecipients(std::move(to));
        composer->setSubject("Velmira iOS Application");
        menu->present(composer, true);
        screen().advance(0.6);
        return composer;
    }
    // The text goes to whatever has the focus, so a test must tap a field first.
    void type(const std::string& text) { ui::Responder::firstResponder()->insertText(text); }

    std::shared_ptr<Delegate> delegate = std::make_shared<Delegate>();
    std::shared_ptr<MailComposeViewController> composer;
};

TEST_F(MailComposerTest, CanSendMailFollowsTheDeviceProfile) {
    EXPECT_TRUE(MailComposeViewController::canSendMail());
    // Only the profile changes between the two calls, so an answer remembered from the first one
    // would fail here.
    setProfile([](auto& p) { p.mailAccount = false; });
    EXPECT_FALSE(MailComposeViewController::canSendMail());
}

TEST_F(MailComposerTest, SendHandsTheEditedMessageToTheMailClientAsSeparateArguments) {
    open();
    EXPECT_NE(screen().view("support@example.com"), nullptr);
    EXPECT_EQ(composer->messageBody(), "");

    screen().tapLabelled("Subject:"); // the caret lands where the tap was: go to the end first
    ui::Responder::firstResponder()->performKeyCommand({ui::KeyCommand::Key::end});
    // Shell syntax, quotes and a non-ASCII dash have to arrive unchanged inside the single
    // argument after --subject.
    type(" – $(rm -rf ~); \"quoted\"");
    screen().tapLabelled("Message");
    type("Hello,\nthe photo is upside down.");
    screen().tapLabelled("Send");
    ASSERT_TRUE(runUntil([&] { return !delegate->results.empty(); }));
    // The dismissal begun by the delegate is animated; the visible controller is checked once it
    // has had time to end.
    screen().advance(0.6);

    EXPECT_EQ(delegate->results, std::vector{MailComposeResult::sent});
    EXPECT_TRUE(delegate->onMain);
    EXPECT_EQ(screen().visibleViewController(), screen().rootViewController()) << "the delegate dismissed it";
    auto launches = launcher->launches();
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(launches[0].program, "xdg-email");
    EXPECT_EQ(launches[0].arguments,
              (std::vector<std::string>{"--utf8", "--subject", "Velmira iOS Application – $(rm -rf ~); \"quoted\"",
                                        "--body", "Hello,\nthe photo is upside down.", "support@example.com"}));
}

TEST_F(MailComposerTest, AFailedHandOffKeepsTheComposerAndItsTextAndSaysSo) {
    // The text given with the failure is what the console line below carries after its own
    // introduction.
    launcher->setResult({false, "xdg-email could not be started: No such file or directory"});
    open();
    screen().tapLabelled("Message");
    type("The photo is upside down.");
    foundation::Console::Capture console;
    screen().tapLabelled("Send");
    // A failed hand-off gives the delegate no result to wait for, so the console line is the
    // signal.
    ASSERT_TRUE(runUntil([&] { return !console.lines().empty(); }));
    screen().advance(0.6);

    EXPECT_EQ(console.lines(),
              std::vector<std::string>{"Could not hand the message to the mail client: xdg-email could "
                                       "not be started: No such file or directory"});
    EXPECT_TRUE(delegate->results.empty()) << "the composer is not finished";
    auto alert = std::dynamic_pointer_cast<ui::AlertController>(screen().visibleViewController());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->alertTitle(), "Cannot Open Mail Client");
    // The alert sits on top of the composer, so OK uncovers the composer and its text.
    EXPECT_EQ(alert->presentingViewController(), composer);
    screen().tapLabelled("OK");
    screen().advance(0.6);
    EXPECT_EQ(screen().visibleViewController(), composer);
    EXPECT_EQ(composer->messageBody(), "The photo is upside down.");

    // Once the mail client works, Send again hands over the same message and closes the composer.
    launcher->setResult({true, ""});
    screen().tapLabelled("Send");
    ASSERT_TRUE(runUntil([&] { return !delegate->results.empty(); }));
    screen().advance(0.6);
    EXPECT_EQ(delegate->results, std::vector{MailComposeResult::sent});
    auto launches = launcher->launches();
    // The recorder counts the failed attempt too: entry 0 is the failure, entry 1 the retry, and
    // equal arguments show that nothing was lost between them.
    ASSERT_EQ(launches.size(), 2u);
    EXPECT_EQ(launches[1].arguments, launches[0].arguments);
    EXPECT_EQ(console.lines().size(), 1u);
}

TEST_F(MailComposerTest, ABadRecipientAndCancelEachReportTheirOutcome) {
    struct Case {
        const char* name;
        std::vector<std::string> to;
        const char* button;
        MailComposeResult result;
    };
    const Case cases[] = {
        {"recipient looks like an option", {"--help@example.com"}, "Send", MailComposeResult::failed},
        {"recipient with a space", {"a b@example.com"}, "Send", MailComposeResult::failed},
        {"cancel", {"support@example.com"}, "Cancel", MailComposeResult::cancelled},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture is built once for the whole loop, so each case gets its own delegate and
        // launcher; otherwise results from the case before would satisfy the wait at once.
        delegate = std::make_shared<Delegate>();
        launcher = std::make_shared<RecordingLauncher>();
        ProgramLauncher::setCurrent(launcher);
        open(c.to);
        screen().tapLabelled(c.button);
        ASSERT_TRUE(runUntil([&] { return !delegate->results.empty(); }));
        screen().advance(0.6);
        EXPECT_EQ(delegate->results, std::vector{c.result});
        EXPECT_TRUE(delegate->onMain);
        // An error comes with the two failed cases and is absent for Cancel.
        EXPECT_EQ(delegate->error.has_value(), c.result == MailComposeResult::failed);
        EXPECT_TRUE(launcher->launches().empty()) << "nothing reaches the mail client";
    }
}

} // namespace
