// The mail composer: what it shows, the message the desktop's mail client receives, and its
// three outcomes reaching the delegate on the main thread.
#include "ServicesTest.h"

#include "platform/services/MailComposeViewController.h"
#include "platform/ui/Responder.h"

#include <gtest/gtest.h>

using namespace services;
using namespace services_test;

namespace {

struct Delegate : MailComposeViewControllerDelegate {
    std::vector<MailComposeResult> results;
    std::optional<Error> error;
    bool onMain = true;
    void mailComposeControllerDidFinish(MailComposeViewController& controller, MailComposeResult result,
                                        const std::optional<Error>& e) override {
        onMain = onMain && foundation::RunLoop::isMainThread();
        results.push_back(result);
        error = e;
        controller.dismiss(true);
    }
};

class MailComposerTest : public ServicesTest {
protected:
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
    void type(const std::string& text) { ui::Responder::firstResponder()->insertText(text); }

    std::shared_ptr<Delegate> delegate = std::make_shared<Delegate>();
    std::shared_ptr<MailComposeViewController> composer;
};

TEST_F(MailComposerTest, CanSendMailFollowsTheDeviceProfile) {
    EXPECT_TRUE(MailComposeViewController::canSendMail());
    setProfile([](auto& p) { p.mailAccount = false; });
    EXPECT_FALSE(MailComposeViewController::canSendMail());
}

TEST_F(MailComposerTest, SendHandsTheEditedMessageToTheMailClientAsSeparateArguments) {
    open();
    EXPECT_NE(screen().view("support@example.com"), nullptr);
    EXPECT_EQ(composer->messageBody(), "");

    screen().tapLabelled("Subject:"); // the caret lands where the tap was: go to the end first
    ui::Responder::firstResponder()->performKeyCommand({ui::KeyCommand::Key::end});
    type(" – $(rm -rf ~); \"quoted\"");
    screen().tapLabelled("Message");
    type("Hello,\nthe photo is upside down.");
    screen().tapLabelled("Send");
    ASSERT_TRUE(runUntil([&] { return !delegate->results.empty(); }));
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

TEST_F(MailComposerTest, AFailedHandOffABadRecipientAndCancelEachReportTheirOutcome) {
    struct Case {
        const char* name;
        std::vector<std::string> to;
        bool handOff;
        const char* button;
        MailComposeResult result;
        size_t launches;
    };
    const Case cases[] = {
        {"mail client fails", {"support@example.com"}, false, "Send", MailComposeResult::failed, 1},
        {"recipient looks like an option", {"--help@example.com"}, true, "Send", MailComposeResult::failed, 0},
        {"recipient with a space", {"a b@example.com"}, true, "Send", MailComposeResult::failed, 0},
        {"cancel", {"support@example.com"}, true, "Cancel", MailComposeResult::cancelled, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        delegate = std::make_shared<Delegate>();
        launcher = std::make_shared<RecordingLauncher>();
        launcher->setResult({c.handOff, c.handOff ? "" : "xdg-email exited with status 3"});
        ProgramLauncher::setCurrent(launcher);
        open(c.to);
        screen().tapLabelled(c.button);
        ASSERT_TRUE(runUntil([&] { return !delegate->results.empty(); }));
        screen().advance(0.6);
        EXPECT_EQ(delegate->results, std::vector{c.result});
        EXPECT_TRUE(delegate->onMain);
        EXPECT_EQ(delegate->error.has_value(), c.result == MailComposeResult::failed);
        EXPECT_EQ(launcher->launches().size(), c.launches);
    }
}

} // namespace
