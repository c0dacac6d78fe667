// The settings screen, presented from the home menu by its segue: the developer page, the privacy
// policy by interface language, the privacy-options row shown only when the consent client needs
// it, the contact sheet's actions in order (a bottom-centre popover on a tablet), and onDismiss
// for a swipe down only.
#include "support/ConsentState.h"
#include "support/LaunchTest.h"
#include "support/ScopedEnvironment.h"

#include "app/VLSettingViewController.h"
#include "platform/services/ConsentForm.h"
#include "platform/services/MailComposeViewController.h"
#include "platform/ui/controllers/AlertController.h"
#include "platform/ui/application/Device.h"
#include "platform/ui/controllers/PopoverPresentationController.h"

#include <gtest/gtest.h>

using namespace testsupport;
using velmira::VLConfiguration;
using velmira::VLSettingViewController;

namespace {

// Runs the settings screen inside the launched application, reached through the menu's button as a
// user would reach it. The tests address the rows by index: 0 is the developer page, 1 the contact
// sheet, 2 the privacy policy and 3 the privacy options.
class Settings : public LaunchTest {
protected:
    // Tracking is decided before any test body launches, so no tracking prompt covers the menu
    // whose button is tapped.
    Settings() { leaveTracking(services::TrackingAuthorizationStatus::denied); }

    std::shared_ptr<VLSettingViewController> openSettings() {
        launch();
        screen().advance(1);
        return presentSettings();
    }
    // Needs the menu on screen already, so a test can call it again after a dismissal without
    // another launch. A failed cast is reported here but does not stop the test, and the null goes
    // back to the caller, which therefore asserts on it.
    std::shared_ptr<VLSettingViewController> presentSettings() {
        screen().tapLabelled("Settings");
        screen().advance(1);
        auto settings = std::dynamic_pointer_cast<VLSettingViewController>(screen().visibleViewController());
        EXPECT_TRUE(settings) << "the menu's settings button presents the settings screen";
        return settings;
    }
    void tapRow(VLSettingViewController& settings, int row) {
        // at() throws for an index past the last row instead of reading outside the list.
        screen().tap(*settings.cells.at(row));
        screen().advance(1);
    }
    std::string lastOpened() {
        auto& opened = ui::Application::shared().openedURLs();
        // The empty case is handled first, since back() on an empty list is undefined.
        return opened.empty() ? "" : opened.back().absoluteString();
    }
};

TEST_F(Settings, TheLinkRowsOpenTheDevelopersPageAndThePrivacyPolicyInTheInterfaceLanguage) {
    auto settings = openSettings();
    ASSERT_TRUE(settings);
    // Asserted rather than expected, because the taps below rely on these indices.
    ASSERT_EQ(settings->cells.size(), 4u);
    tapRow(*settings, 0);
    EXPECT_EQ(lastOpened(), VLConfiguration::shared().URL_AppStore);

    struct Case {
        const char* language;
        std::string page;
    };
    // French stands for a language without a page of its own and must fall back to the English
    // one.
    for (const auto& c : {Case{"ja", VLConfiguration::shared().URL_PRIVACYPOLICY_JP},
                          Case{"en", VLConfiguration::shared().URL_PRIVACYPOLICY_EN},
                          Case{"fr", VLConfiguration::shared().URL_PRIVACYPOLICY_EN}}) {
        SCOPED_TRACE(c.language);
        // Made inside the loop, so each case has its own language setting. The settings screen
        // stays open throughout, so the page has to follow a language that changed after the
        // screen was built.
        ScopedEnvironment environment;
        environment.set("LANGUAGE", c.language);
        tapRow(*settings, 2);
        EXPECT_EQ(lastOpened(), c.page);
    }
}

TEST_F(Settings, ThePrivacyOptionsRowShowsOnlyWhenTheConsentClientNeedsIt) {
    struct Case {
        const char* name;
        services::ConsentStatus consent;
        bool shown;
    };
    for (auto c : {Case{"required", services::ConsentStatus::obtained, true},
                   Case{"not required", services::ConsentStatus::notRequired, false},
                   Case{"unknown", services::ConsentStatus::unknown, false}}) {
        SCOPED_TRACE(c.name);
        leaveConsent(time, c.consent);
        // With the network off, the refresh at launch cannot replace the unknown status with a
        // real one.
        if (c.consent == services::ConsentStatus::unknown)
            setProfile([](auto& p) { p.networkReachable = false; });
        // Each case needs a launch of its own, and the consent state and network must be set
        // before it, since openSettings() launches at once.
        forgetProcess();
        auto settings = openSettings();
        ASSERT_TRUE(settings);
        EXPECT_EQ(!settings->cells.back()->isHidden(), c.shown);
        // Counted before the tap and compared after it, so that pages opened earlier do not matter
        // and a tap that lands on a link row is noticed.
        const auto opened = ui::Application::shared().openedURLs().size();
        // The row is tapped even when hidden: then no form may appear.
        tapRow(*settings, 3);
        EXPECT_EQ(bool(services::ConsentForm::formOnScreen()), c.shown);
        EXPECT_EQ(ui::Application::shared().openedURLs().size(), opened);
        // The form is answered here so that it does not stay over the screen when the next case
        // starts.
        if (c.shown) {
            screen().tapLabelled("Consent");
            screen().advance(1);
        }
        // Undoes the offline setting of the unknown case; for the other cases it changes nothing.
        setProfile([](auto& p) { p.networkReachable = true; });
    }
}

TEST_F(Settings, TheContactSheetOffersTheMessagingAppEmailAndCancelInThisOrder) {
    auto settings = openSettings();
    ASSERT_TRUE(settings);
    tapRow(*settings, 1);
    auto sheet = std::dynamic_pointer_cast<ui::AlertController>(settings->presentedViewController());
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->preferredStyle(), ui::AlertController::Style::actionSheet);
    std::vector<std::string> titles;
    for (auto& action : sheet->actions())
        titles.push_back(action->title());
    // Comparing the whole list checks the order and also that there is no further action.
    EXPECT_EQ(titles, (std::vector<std::string>{"LINE", "Email", "Cancel"}));
    screen().tapLabelled("LINE");
    screen().advance(1);
    EXPECT_EQ(lastOpened(), VLConfiguration::shared().URL_LINEMESSAGE);
    EXPECT_EQ(settings->presentedViewController(), nullptr);
}

TEST_F(Settings, OnATabletTheContactSheetPointsAtTheBottomCentreWithoutAnArrow) {
    // The idiom, the device kind and the window size are all set before the launch, so the screen
    // is built as on a tablet.
    ui::Device::current().setUserInterfaceIdiom(ui::UserInterfaceIdiom::pad);
    setProfile([](auto& p) { p.kind = foundation::DeviceKind::tablet; });
    start({1024, 1366});
    auto settings = openSettings();
    ASSERT_TRUE(settings);
    tapRow(*settings, 1);
    auto sheet = std::dynamic_pointer_cast<ui::AlertController>(settings->presentedViewController());
    ASSERT_TRUE(sheet);
    auto popover = sheet->popoverPresentationController();
    ASSERT_TRUE(popover);
    // Read from the view itself, since a presented screen need not fill the 1024 x 1366 window.
    const gfx::Rect bounds = settings->view()->bounds();
    EXPECT_EQ(popover->sourceView(), settings->view());
    // An empty rectangle is a point: half the width across and the full height down, so a view 600
    // wide and 800 high gives (300, 800).
    EXPECT_EQ(popover->sourceRect(), gfx::Rect(bounds.width() / 2, bounds.height(), 0, 0));
    // Zero is the empty set of directions, which leaves no arrow to draw.
    EXPECT_EQ(popover->permittedArrowDirections(), 0u);
}

TEST_F(Settings, SwipingTheSheetDownCallsOnDismissOnceAndADismissalByCodeDoesNot) {
    auto settings = openSettings();
    ASSERT_TRUE(settings);
    int calls = 0;
    settings->onDismiss = [&] { ++calls; };
    // Converting to no view gives window coordinates, in which the drag's points are stated.
    const gfx::Rect frame = settings->view()->convert(settings->view()->bounds(), nullptr);
    // Starts 20 below the sheet's top edge and ends at its bottom edge, far enough to dismiss it.
    screen().drag({frame.midX(), frame.minY() + 20}, {frame.midX(), frame.maxY()}, 10, 0.2);
    screen().advance(1);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(settings->presentingViewController(), nullptr);

    // Opens the screen a second time with a separate counter, so the count from the swipe cannot
    // blur this check.
    auto again = presentSettings();
    ASSERT_TRUE(again);
    int codeCalls = 0;
    again->onDismiss = [&] { ++codeCalls; };
    again->dismiss(false);
    // Leaves time for a late callback, which would otherwise go unseen.
    screen().advance(1);
    EXPECT_EQ(codeCalls, 0);
}

} // namespace

namespace {

TEST_F(Settings, EmailOpensTheComposerWithOneRecipientAndTheSubjectOnlyWithAMailAccount) {
    for (bool account : {true, false}) {
        SCOPED_TRACE(account ? "mail account" : "no mail account");
        // Set before the launch, so the whole run sees the same account state.
        setProfile([&](auto& p) { p.mailAccount = account; });
        forgetProcess();
        auto settings = openSettings();
        ASSERT_TRUE(settings);
        tapRow(*settings, 1);
        screen().tapLabelled("Email");
        screen().advance(1);
        auto composer = std::dynamic_pointer_cast<services::MailComposeViewController>(
            settings->presentedViewController());
        // The cast also gives null when something other than the composer is presented.
        EXPECT_EQ(bool(composer), account);
        if (!composer)
            continue;
        EXPECT_EQ(composer->toRecipients(), std::vector<std::string>{VLConfiguration::shared().STR_MAILADDRESS});
        EXPECT_EQ(composer->subject(), "Velmira iOS Application");
        EXPECT_EQ(composer->messageBody(), "");
        composer->cancel();
        screen().advance(1);
        // Checks that cancelling closes the composer, which was presented over the settings
        // screen.
        EXPECT_EQ(settings->presentedViewController(), nullptr) << "the share service closes it";
    }
}

} // namespace
