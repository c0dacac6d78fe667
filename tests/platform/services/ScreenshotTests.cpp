// The services' screens as a person sees them, in English and light, and in Japanese and dark:
// the consent form, the tracking prompt, the rating prompt, the mail composer with text being
// edited, and the settings screen for the application. Each test also checks that the card's
// texts fit inside it, so a longer language never spills out of a prompt.
#include "ServicesTest.h"

#include "platform/foundation/Localization.h"
#include "platform/services/ApplicationSettingsViewController.h"
#include "platform/services/ConsentForm.h"
#include "platform/services/MailComposeViewController.h"
#include "platform/services/ReviewRequest.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/gestures/Responder.h"
#include "platform/ui/application/WindowScene.h"
#include "support/Screenshot.h"

#include <gtest/gtest.h>

using namespace services;
using namespace services_test;

namespace {

// Every test runs once per language, and the language also picks the appearance: dark for "ja",
// light otherwise. The constructor sets both before showing the base screen, so whatever a test
// presents is built under them. A test brings up one screen and calls shoot(), which lets
// animations run, measures the labels and saves the picture. The chosen language outlives the
// fixture, so the destructor returns it to "en" for the tests that follow.
class ScreenshotTest : public ServicesTest, public ::testing::WithParamInterface<const char*> {
protected:
    ScreenshotTest() {
        language = GetParam();
        foundation::Localization::setCurrentLanguage(language);
        setProfile([&](auto& p) {
            p.appearance = language == "ja" ? foundation::Appearance::dark : foundation::Appearance::light;
        });
        menu = showScreen();
        menu->view()->setBackgroundColor(gfx::Color::systemBackground());
    }
    ~ScreenshotTest() override { foundation::Localization::setCurrentLanguage("en"); }

    void shoot(const std::string& name) {
        screen().advance(0.6);
        // Every label lies inside the window and inside its superview's width.
        for (const auto& view : screen().viewsOfClass("Label")) {
            // The cast is unchecked and relies on the class name in the query matching ui::Label.
            auto label = std::static_pointer_cast<ui::Label>(view);
            if (!label->text() || label->text()->empty() || !label->superview())
                continue;
            // With the width fixed and the height practically unlimited, the answer is the height
            // the wrapped text needs.
            const gfx::Size needed = label->sizeThatFits({label->bounds().width(), 10000});
            // One unit of slack absorbs rounding: a label 40 high passes when its text needs 41
            // and fails at 42.
            EXPECT_LE(needed.height, label->bounds().height() + 1) << *label->text();
            // In a superview 300 wide, a right edge at 300.5 still passes and 301 fails.
            EXPECT_LE(label->frame().maxX(), label->superview()->bounds().width() + 0.5) << *label->text();
        }
        // The language suffix keeps the two runs apart, as in "rating-prompt-en" and
        // "rating-prompt-ja".
        testsupport::screenshot(screen().window(), name + "-" + language);
    }

    std::string language;
    std::shared_ptr<ui::ViewController> menu;
};

TEST_P(ScreenshotTest, ConsentForm) {
    setProfile([](auto& p) { p.consentRequired = true; });
    ConsentInformation::shared().requestConsentInfoUpdate({}, {});
    // The consent update gets time to finish before the form is asked for, since whether one is
    // required comes from it.
    screen().advance(1);
    ConsentForm::loadAndPresentIfRequired(menu, {});
    shoot("consent-form");
    EXPECT_TRUE(ConsentForm::formOnScreen());
}

TEST_P(ScreenshotTest, TrackingPrompt) {
    TrackingAuthorization::shared().requestTrackingAuthorization({});
    shoot("tracking-prompt");
    EXPECT_TRUE(TrackingAuthorization::shared().prompt());
}

TEST_P(ScreenshotTest, RatingPrompt) {
    auto scene = std::make_shared<ui::WindowScene>(nullptr);
    // shared_from_this() joins the window's existing ownership instead of starting a second one.
    scene->addWindow(std::static_pointer_cast<ui::Window>(screen().window().shared_from_this()));
    ReviewRequest::requestReview(scene);
    screen().advance(0.6);
    // The label is put together from the localized word, so the same tap finds the fourth star in
    // both languages.
    screen().tapLabelled(foundation::localized("Star") + " 4");
    shoot("rating-prompt");
    EXPECT_TRUE(ReviewRequest::prompt());
}

TEST_P(ScreenshotTest, MailComposer) {
    auto composer = std::make_shared<MailComposeViewController>();
    composer->setToRecipients({"support@example.com"});
    composer->setSubject("Velmira iOS Application");
    menu->present(composer, true);
    screen().advance(0.6);
    screen().tapLabelled(foundation::localized("Message"));
    ui::Responder::firstResponder()->insertText(language == "ja"
                                                    ? "こんにちは。\n保存した写真の向きが逆になっています。"
                                                    : "Hello,\nthe saved photo is upside down.");
    ui::Responder::firstResponder()->performKeyCommand({ui::KeyCommand::Key::left, true});
    ui::Responder::firstResponder()->performKeyCommand({ui::KeyCommand::Key::left, true});
    shoot("mail-composer");
}

TEST_P(ScreenshotTest, SettingsScreenForTheApplication) {
    TrackingAuthorization::shared().setTrackingAuthorizationStatus(TrackingAuthorizationStatus::authorized);
    // Stopping here avoids saving a picture of the bare base screen under the settings name.
    ASSERT_TRUE(ApplicationSettingsViewController::presentOverKeyWindow());
    shoot("application-settings");
}

// A language added here gets the light appearance unless the constructor is changed too.
INSTANTIATE_TEST_SUITE_P(Languages, ScreenshotTest, ::testing::Values("en", "ja"));

} // namespace
