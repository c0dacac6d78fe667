// The home menu: the colorize gate, the one-time tips and their flags, and the hand-over of the
// picked photo to the processing screen.
#include "RoadTest.h"

#include "screens/VLTipViewController.h"
#include "kit/VLRoundUIView.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/controllers/AlertController.h"
#include "screens/VLProcessViewController.h"

using namespace velmira;
using namespace roadtest;

namespace {

class MenuTest : public RoadTest {};

// Asks for the standard defaults anew on each call, so it also sees the state after a reload. No
// value means that the flag was never stored.
std::optional<std::string> stored(const std::string& key) {
    return foundation::UserDefaults::standard().stringForKey(key);
}

} // namespace

TEST_F(MenuTest, ColorizeBelowSystem15IsRefusedWithAnAlertAndItsTileHidden) {
    struct Case {
        std::string version;
        bool refused;
    };
    // The gate goes by number and not by text: 9.3 is refused although 9 sorts after 1 as a
    // character. 15 passes just as 15.0 does, and an empty version is let through.
    for (const Case& c : {Case{"14.8", true}, Case{"9.3", true}, Case{"15", false}, Case{"15.0", false},
                          Case{"16.2", false}, Case{"", false}}) {
        SCOPED_TRACE(c.version);
        // The version must be set before the menu is launched, since the tile's visibility is
        // checked straight after.
        setDevice([&](auto& p) { p.systemVersion = c.version; });
        auto menu = launchMenu();
        EXPECT_EQ(menu->colorizerView->isHidden(), c.refused);
        // Should the hidden tile still be tapped, the alert refuses it.
        menu->navigateToEnhanceViews(menu->colorizerView->viewWithTag(1));
        screen().advance(0.5);
        auto shown = navigation()->presentedViewController();
        ASSERT_TRUE(shown);
        if (c.refused) {
            auto alert = std::dynamic_pointer_cast<ui::AlertController>(shown);
            ASSERT_TRUE(alert);
            EXPECT_EQ(alert->alertTitle().value_or(""), "");
            EXPECT_EQ(alert->message(), "Sorry, colorizer works above iOS 15.0");
            ASSERT_EQ(alert->actions().size(), 1u);
            EXPECT_EQ(alert->actions()[0]->title(), "OK");
            EXPECT_EQ(alert->actions()[0]->style(), ui::AlertAction::Style::cancel);
        } else {
            // No tip has been confirmed in this test, so an allowed tap stops at the tip and does
            // not go on to the picker.
            EXPECT_TRUE(std::dynamic_pointer_cast<VLTipViewController>(shown));
        }
    }
}

TEST_F(MenuTest, ATipShowsUntilConfirmedAndClosingItStoresNothing) {
    auto menu = launchMenu();
    screen().tapLabelled("Super Resolution");
    screen().advance(0.5);
    auto tip = std::dynamic_pointer_cast<VLTipViewController>(navigation()->presentedViewController());
    ASSERT_TRUE(tip);
    EXPECT_EQ(tip->type, VLMenu::superResolution);
    EXPECT_EQ(tip->titleLabel->text(), "Enhance Tips");
    EXPECT_EQ(tip->suitableImageViews.size(), 2u);

    screen().tapLabelled("Close");
    screen().advance(0.5);
    EXPECT_FALSE(navigation()->presentedViewController());
    // With no flag stored, the next tap has to bring the tip up again.
    EXPECT_FALSE(stored("superResolution"));

    screen().tapLabelled("Super Resolution");
    screen().advance(0.5);
    ASSERT_TRUE(std::dynamic_pointer_cast<VLTipViewController>(navigation()->presentedViewController()));
    screen().tapLabelled("Got it");
    // Checked right after the tap, before the half second in which the tip goes away: the flag
    // does not wait for the end of the dismissal.
    EXPECT_EQ(stored("superResolution"), "true");
    screen().advance(0.5);
    // The picker may already stand in the tip's place, so the test is for the type of the
    // presented screen and not for its absence.
    EXPECT_FALSE(std::dynamic_pointer_cast<VLTipViewController>(navigation()->presentedViewController()));

    // Confirmed once: straight on from now on, also after a relaunch. Colorize keeps its own tip.
    foundation::UserDefaults::reloadStandard();
    menu = launchMenu();
    EXPECT_TRUE(menu->hasSeenTip(VLMenu::superResolution));
    EXPECT_FALSE(menu->hasSeenTip(VLMenu::colorize));
    screen().tapLabelled("Super Resolution");
    screen().advance(0.5);
    EXPECT_FALSE(std::dynamic_pointer_cast<VLTipViewController>(navigation()->presentedViewController()));
}

TEST_F(MenuTest, OnlyTheExactTextTrueCountsAsSeenAndLowerResolutionHasNoTip) {
    auto menu = launchMenu();
    auto& defaults = foundation::UserDefaults::standard();
    // The same menu object answers differently once the text changes, so hasSeenTip has to read
    // the defaults on each call and not keep an earlier answer.
    defaults.setString("colorize", "TRUE");
    EXPECT_FALSE(menu->hasSeenTip(VLMenu::colorize));
    defaults.setString("colorize", "true");
    EXPECT_TRUE(menu->hasSeenTip(VLMenu::colorize));
    // A stored "no" would leave the tip of another tool unseen, but here the answer is true all
    // the same.
    defaults.setString("lowerResolution", "no");
    EXPECT_TRUE(menu->hasSeenTip(VLMenu::lowerResolution));
    screen().tapLabelled("Lower Resolution");
    screen().advance(0.5);
    EXPECT_FALSE(std::dynamic_pointer_cast<VLTipViewController>(navigation()->presentedViewController()));
    // The tap has replaced the "no" with "true" although no tip was shown.
    EXPECT_EQ(stored("lowerResolution"), "true");
}

TEST_F(MenuTest, APickedPhotoOpensTheProcessingScreenWithTheHeavyModelOnlyForCapableDevices) {
    struct Case {
        int tag;
        int processor;
        ScalerOption expected;
    };
    // High needs both tag 0 and a processor index of at least 13: index 12 gives low, 13 gives
    // high, and even 20 stays low for tags 1 and 2.
    for (const Case& c :
         {Case{0, 12, ScalerOption::low}, Case{0, 13, ScalerOption::high}, Case{0, 20, ScalerOption::high},
          Case{1, 20, ScalerOption::low}, Case{2, 20, ScalerOption::low}}) {
        SCOPED_TRACE(std::to_string(c.tag) + " on processor " + std::to_string(c.processor));
        setDevice([&](auto& p) { p.processorIndex = c.processor; });
        auto menu = launchMenu();
        // Set by hand because no tile is tapped here; the completion passes this selection on as
        // the type of the processing screen.
        menu->_selectedMunu = c.tag == 0 ? VLMenu::superResolution
                            : c.tag == 1 ? VLMenu::colorize
                                         : VLMenu::lowerResolution;

        // A call without an image (the library's second answer for one pick) changes nothing.
        menu->pickerCompletion()(nullptr, std::nullopt);
        screen().advance(0.5);
        // One controller on the stack is the menu alone, so nothing was pushed.
        EXPECT_EQ(navigation()->viewControllers().size(), 1u);

        auto picked = photo(40, 30);
        menu->pickerCompletion()(picked, std::nullopt);
        screen().advance(0.5);
        auto process = std::dynamic_pointer_cast<VLProcessViewController>(navigation()->topViewController());
        ASSERT_TRUE(process);
        EXPECT_EQ(process->type, menu->_selectedMunu);
        EXPECT_EQ(process->scalerOption, c.expected);
        // Shared pointers compare by address, so both fields must hold the very image that was
        // picked, not a copy. Until a crop is made, the cropped image is the source itself.
        EXPECT_EQ(process->sourceImage, picked);
        EXPECT_EQ(process->_croppedImage, picked);
    }
}

TEST_F(MenuTest, APickerAnswerAfterTheMenuIsGoneDoesNothing) {
    VLMenuViewController::PickerCompletion completion;
    {
        // The block holds the only named owner of this menu, while the completion outlives the
        // block. The completion must therefore cope with a menu that no longer exists.
        auto menu = std::make_shared<VLMenuViewController>();
        completion = menu->pickerCompletion();
    }
    // There is no state left to check; the test passes if this call returns normally.
    completion(photo(4, 4), std::nullopt);
}
