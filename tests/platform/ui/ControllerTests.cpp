// View controllers in their platform order: push, pop, present and dismiss; segues preparing the
// destination before its view loads; unwinding; sheets swiped away; popovers on a tablet; alerts.
#include "ScreenTestClasses.h"

#include "platform/foundation/Console.h"
#include "platform/ui/controllers/AlertController.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/PopoverPresentationController.h"
#include "platform/ui/scenes/StoryboardParser.h"
#include "support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace ui;
using namespace screens_test;
using Journal = std::vector<std::string>;

namespace {

// Runs view controllers through their transitions and compares the journal that the recording
// controllers write, so both the order and the absence of calls are checked. A transition without
// animation is complete when the call returns; an animated one makes its first calls at once and
// the rest after the clock has moved by the transition's duration. That is why the tests clear the
// journal before a step and advance the screen after it. Other tests load storyboards, including
// faulty ones, and work the screens by taps and drags.
std::shared_ptr<Recorder> recorder(const std::string& title) {
    auto r = std::make_shared<Recorder>();
    r->setTitle(title);
    return r;
}

// Notes the dismissal calls in the order they arrive, so a test can compare the whole sequence and
// also see which calls were left out.
class Delegate : public AdaptivePresentationControllerDelegate {
public:
    bool allow = true;
    std::vector<std::string> calls;
    bool presentationControllerShouldDismiss(PresentationController&) override {
        calls.push_back("shouldDismiss");
        return allow;
    }
    void presentationControllerWillDismiss(PresentationController&) override { calls.push_back("willDismiss"); }
    void presentationControllerDidDismiss(PresentationController&) override { calls.push_back("didDismiss"); }
    void presentationControllerDidAttemptToDismiss(PresentationController&) override { calls.push_back("didAttempt"); }
};

using LifecycleTest = ControllerTest;

TEST_F(LifecycleTest, PushAndPopCallTheControllersInThePlatformsOrder) {
    auto a = recorder("A");
    auto nav = NavigationController::make(a);
    screen().show(nav);
    EXPECT_EQ(journal(), (Journal{"A.viewDidLoad", "A.viewWillAppear", "A.viewDidAppear"}));

    journal().clear();
    // Layout calls are written down for this push alone, to show that they fall between the two
    // halves of the transition. They are switched off again before the pop.
    journalLayout() = true;
    auto b = recorder("B");
    nav->pushViewController(b, true);
    EXPECT_EQ(journal(), (Journal{"B.viewDidLoad", "A.viewWillDisappear", "B.viewWillAppear"}))
        << "the layout comes with the next frame, the disappearing and appearing with the slide's end";
    screen().advance(NavigationController::transitionDuration);
    EXPECT_EQ(journal(), (Journal{"B.viewDidLoad", "A.viewWillDisappear", "B.viewWillAppear", "B.viewDidLayoutSubviews",
                                  "A.viewDidDisappear", "B.viewDidAppear"}));
    EXPECT_EQ(nav->topViewController(), b);
    EXPECT_EQ(b->navigationController(), nav);
    EXPECT_FALSE(a->viewIfLoaded()->superview()) << "the covered screen left the window";

    journal().clear();
    journalLayout() = false;
    EXPECT_EQ(nav->popViewController(true), b);
    screen().advance(NavigationController::transitionDuration);
    EXPECT_EQ(journal(), (Journal{"B.viewWillDisappear", "A.viewWillAppear", "B.viewDidDisappear", "A.viewDidAppear"}));
    EXPECT_EQ(nav->viewControllers(), (std::vector<std::shared_ptr<ViewController>>{a}));
    // With one controller left a pop returns null and changes nothing.
    EXPECT_EQ(nav->popViewController(false), nullptr) << "the root stays";

    // Popping to the root from deep down: only the top and the root hear of it.
    nav->pushViewController(recorder("C"), false);
    nav->pushViewController(recorder("D"), false);
    journal().clear();
    // The stack is A, C, D, so D and C are returned. C was covered and not visible, so it gets no
    // calls in the journal below.
    EXPECT_EQ(nav->popToRootViewController(false).size(), 2u);
    EXPECT_EQ(journal(), (Journal{"D.viewWillDisappear", "A.viewWillAppear", "D.viewDidDisappear", "A.viewDidAppear"}));
}

TEST_F(LifecycleTest, PresentAndDismissFullScreenAndAsASheet) {
    auto a = recorder("A");
    screen().show(a);
    journal().clear();

    auto full = recorder("F");
    full->setModalPresentationStyle(ModalPresentationStyle::fullScreen);
    bool presented = false;
    a->present(full, true, [&] { presented = true; });
    // The animated call returns at this point: the view is loaded and the "will" calls are made,
    // while the "did" calls and the completion wait for the end of the transition.
    EXPECT_EQ(journal(), (Journal{"F.viewDidLoad", "A.viewWillDisappear", "F.viewWillAppear"}));
    EXPECT_TRUE(full->isBeingPresented());
    screen().advance(PresentationController::transitionDuration);
    EXPECT_TRUE(presented);
    EXPECT_EQ(journal(), (Journal{"F.viewDidLoad", "A.viewWillDisappear", "F.viewWillAppear", "A.viewDidDisappear",
                                  "F.viewDidAppear"}));
    EXPECT_EQ(a->presentedViewController(), full);
    EXPECT_EQ(full->presentingViewController(), a);
    // Full screen covers the whole window, which is why A gets disappearance calls here and none
    // with the sheet further down.
    EXPECT_EQ(full->viewIfLoaded()->frame(), screen().window().bounds());

    journal().clear();
    bool dismissed = false;
    full->dismiss(true, [&] { dismissed = true; }); // a presented controller dismisses itself
    EXPECT_FALSE(dismissed);
    screen().advance(PresentationController::transitionDuration);
    EXPECT_TRUE(dismissed);
    EXPECT_EQ(journal(), (Journal{"F.viewWillDisappear", "A.viewWillAppear", "F.viewDidDisappear", "A.viewDidAppear"}));
    EXPECT_FALSE(a->presentedViewController());
    EXPECT_FALSE(full->presentingViewController());

    // A sheet leaves the presenting screen in place: it neither disappears nor reappears.
    journal().clear();
    auto sheet = recorder("S");
    // Neither step is animated, so the sheet's whole life is in the journal straight away, without
    // advancing the clock.
    a->present(sheet, false);
    sheet->dismiss(false);
    EXPECT_EQ(journal(), (Journal{"S.viewDidLoad", "S.viewWillAppear", "S.viewDidAppear", "S.viewWillDisappear",
                                  "S.viewDidDisappear"}));
    // The test sets no style on this controller, so this checks what the default turns into.
    EXPECT_EQ(sheet->presentationController()->presentationStyle(), ModalPresentationStyle::pageSheet)
        << "automatic is a page sheet";
}

TEST_F(LifecycleTest, PresentingTwiceOrOutsideAWindowDoesNothing) {
    auto a = recorder("A");
    foundation::Console::Capture console;
    // A controller whose view is in no window cannot present. The attempt is dropped with a
    // console line and not with an exception.
    a->present(recorder("X"), false);
    EXPECT_FALSE(a->presentedViewController()) << "a is in no window";

    screen().show(a);
    a->present(recorder("B"), false);
    auto c = recorder("C");
    // A already presents B, so C is turned away. This gives the second console line, while the
    // successful presentation of B gives none.
    a->present(c, false);
    EXPECT_FALSE(c->presentingViewController());
    EXPECT_EQ(console.lines().size(), 2u);
}

TEST_F(LifecycleTest, SegueHandsTheDestinationToPrepareBeforeItsViewLoads) {
    auto nav = std::dynamic_pointer_cast<NavigationController>(storyboard->instantiateInitialViewController());
    ASSERT_TRUE(nav);
    screen().show(nav);
    auto menu = std::dynamic_pointer_cast<Recorder>(nav->topViewController());
    ASSERT_TRUE(menu);
    journal().clear();

    menu->performSegue("ShowDetail", menu);
    screen().advance(NavigationController::transitionDuration);
    // The size is checked first because the entries are then read by index.
    ASSERT_GE(journal().size(), 2u);
    EXPECT_EQ(journal()[0], "menu.prepareForSegue ShowDetail");
    EXPECT_EQ(journal()[1], "detail.viewDidLoad");
    // The recorder keeps the destination it was handed while preparing, so this shows that no
    // second instance was made for the push.
    EXPECT_EQ(nav->topViewController(), menu->prepared) << "the prepared controller is the one shown";
    EXPECT_EQ(menu->prepared->storyboard(), storyboard);

    // A segue from a button: tapping it prepares and shows a new detail screen.
    nav->popViewController(false);
    journal().clear();
    screen().tapLabelled("Next");
    screen().advance(NavigationController::transitionDuration);
    EXPECT_EQ(journal()[0], "menu.prepareForSegue detail");
    EXPECT_EQ(journal()[1], "detail.viewDidLoad");
    // The menu and one new detail screen: the detail popped before is not on the stack any more.
    EXPECT_EQ(nav->viewControllers().size(), 2u);

    // Unwinding from the detail screen reaches the menu's action and pops back to it.
    journal().clear();
    // The detail screen prepares first, then the menu's action runs, and the stack is popped back
    // to the menu without a pop call in the test.
    screen().tapLabelled("Back to menu");
    screen().advance(NavigationController::transitionDuration);
    EXPECT_EQ(journal()[0], "detail.prepareForSegue menu");
    EXPECT_EQ(journal()[1], "menu.unwindToMenu from detail");
    EXPECT_EQ(nav->topViewController(), menu);

    // An unknown segue identifier is reported by an exception and not ignored.
    EXPECT_THROW(menu->performSegue("NoSuchSegue", nullptr), StoryboardError);
}

TEST_F(LifecycleTest, StoryboardBindsOutletsCollectionsConstraintsAndActions) {
    auto menu = std::dynamic_pointer_cast<Recorder>(storyboard->instantiateViewController("menu"));
    // The controller exists before its view does, so the outlet must still be empty here; showing
    // it loads the view and fills it.
    ASSERT_TRUE(menu && !menu->titleLabel) << "outlets come with the view";
    screen().show(menu);
    ASSERT_TRUE(menu->titleLabel);
    EXPECT_EQ(menu->titleLabel->text(), "Menu");
    EXPECT_EQ(menu->titleLabel->font(), gfx::Font::systemFont(17, gfx::FontWeight::bold));
    ASSERT_EQ(menu->swatches.size(), 2u);
    EXPECT_EQ(menu->swatches[1]->backgroundColor(), gfx::Color::fromHex("3aabd2"));
    ASSERT_TRUE(menu->swatchesHeight);
    EXPECT_TRUE(menu->swatchesHeight->isActive());
    // The outlet holds the live constraint, so a new constant takes effect at the next layout,
    // which settle() brings about.
    menu->swatchesHeight->setConstant(0);
    screen().settle();
    EXPECT_EQ(menu->swatches[0]->superview()->frame().height(), 0) << "the constraint sizes its view";

    screen().tapLabelled("Count");
    screen().tapLabelled("Count");
    // Both taps reach the action, so it stays bound to the button after the first.
    EXPECT_EQ(menu->taps, 2);
}

TEST_F(LifecycleTest, StoryboardErrorsNameTheFileAndTheElement) {
    // Each text holds one fault, and the message gives file, line and column counted from 1.
    // "@Buton" stands on the third line after four spaces, hence 3:5.
    struct Case {
        const char* fault;
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"unknown class", "scene a: Recorder {\n  @View {\n    @Buton #ok { }\n  }\n}\n",
         "Broken.storyboard:3:5: scene \"a\", Buton #ok: no class named \"Buton\""},
        {"unknown property",
         "scene a: Recorder {\n  @View {\n    @Label #name {\n      colour: \"red\"\n    }\n  }\n}\n",
         "Broken.storyboard:4:7: scene \"a\", Label #name: Label has no property \"colour\""},
        {"unknown outlet", "scene a: Recorder {\n  @View {\n    @Label { outlet: nameLabel }\n  }\n}\n",
         "Broken.storyboard:3:14: scene \"a\", Label: Recorder has no outlet \"nameLabel\""},
        {"outlet of the wrong class", "scene a: Recorder {\n  @View {\n    @Button { outlet: titleLabel }\n  }\n}\n",
         "Broken.storyboard:3:15: scene \"a\", Button: outlet \"titleLabel\" cannot hold a Button"},
        {"unknown action", "scene a: Recorder {\n  @View {\n    @Button { action touchUpInside: \"nope:\" }\n  }\n}\n",
         "Broken.storyboard:3:15: scene \"a\", Button: Recorder has no action \"nope:\""},
        {"unknown segue destination", "scene a: Recorder {\n  segue \"Go\": show b\n}\n",
         "Broken.storyboard:2:3: scene \"a\", segue \"Go\": no scene named \"b\""},
        {"a value the property cannot take", "scene a: Recorder {\n  @View { frame: \"wide\" }\n}\n",
         "Broken.storyboard:2:11: scene \"a\", View: View.frame cannot take a"},
        {"syntax", "scene a: Recorder {\n  @View {\n    frame rect(0, 0, 1, 1)\n",
         "Broken.storyboard:3:11: expected ':'"},
        {"missing initial scene", "initial: b\nscene a: Recorder { }\n",
         "Broken.storyboard:1:10: initial: no scene named \"b\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        try {
            (void)Storyboard::parse(c.text, "Broken.storyboard"); // must throw
            // Reached just when parsing did not throw. An exception of another type is not caught
            // here and fails the test as well.
            ADD_FAILURE() << "no error";
        } catch (const StoryboardError& e) {
            // The message has to begin with the expected text but may go on, as in the case that
            // ends in "cannot take a", where a description of the value follows.
            EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
        }
    }
}

// A hostile scene file neither overflows the stack with deep nesting nor takes gigabytes of
// memory for a huge file; a named pipe given as a scene file is refused without waiting.
TEST_F(LifecycleTest, StoryboardNestingSizeAndFileKindAreLimited) {
    // Puts each opening on a line of its own and all the closing braces on one line, so the line
    // in an error tells the depth reached.
    auto nested = [](int levels) {
        std::string text = "scene a: Recorder {\n";
        for (int i = 0; i < levels; ++i)
            text += "@View {\n";
        text += std::string(size_t(levels), '}') + "\n}\n";
        return text;
    };
    // The limit itself is still allowed; one level more is the first to fail.
    EXPECT_NO_THROW(Storyboard::parse(nested(StoryboardParser::maxNestingDepth), "Deep.storyboard"));
    for (int levels : {StoryboardParser::maxNestingDepth + 1, 30000}) {
        try {
            (void)Storyboard::parse(nested(levels), "Deep.storyboard"); // must throw
            ADD_FAILURE() << levels << " levels";
        } catch (const StoryboardError& e) {
            EXPECT_STREQ(e.what(), "Deep.storyboard:102:1: views are nested more than 100 levels deep");
        }
    }

    // One byte over the limit. It holds nothing but line breaks, so the size alone must lead to
    // the error, which is placed at 1:1.
    const std::string newlines(StoryboardParser::maxFileSize + 1, '\n');
    try {
        (void)Storyboard::parse(newlines, "Huge.storyboard"); // must throw
        ADD_FAILURE() << "a huge file";
    } catch (const StoryboardError& e) {
        EXPECT_STREQ(e.what(), "Huge.storyboard:1:1: the file is larger than 8 MB");
    }
    // Dropping 100 line breaks makes room for the 22 characters of the scene, so the text ends 77
    // bytes below the limit and is accepted.
    EXPECT_NO_THROW(Storyboard::parse(newlines.substr(100) + "scene a: Recorder { }\n", "Long.storyboard"));

    testsupport::TemporaryHome home;
    const auto pipe = home.path() / "Pipe.storyboard";
    // No one writes to this pipe. Opening it for reading in the usual way would block, and the
    // test would hang instead of failing.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    try {
        (void)Storyboard::load(pipe); // must throw
        ADD_FAILURE() << "a named pipe";
    } catch (const StoryboardError& e) {
        EXPECT_STREQ(e.what(), "Pipe.storyboard: cannot be read (not a regular file)");
    }
}

TEST_F(LifecycleTest, SwipingASheetDownDismissesItAndTellsTheDelegateOnce) {
    auto a = recorder("A");
    screen().show(a);
    auto sheet = recorder("S");
    auto delegate = std::make_shared<Delegate>();
    sheet->presentationController()->setDelegate(delegate);
    a->present(sheet, false);
    ASSERT_EQ(sheet->presentationController()->presentedView()->frame().minY(), PresentationController::sheetTopInset);

    // A short drag springs back.
    screen().drag({195, 300}, {195, 400}, 5, 0.5);
    screen().advance(0.5);
    EXPECT_EQ(a->presentedViewController(), sheet);
    // The delegate is asked even though the drag was too short, but it hears neither of the two
    // dismissal calls.
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"shouldDismiss"}));

    // Past a third of the sheet's height it goes.
    delegate->calls.clear();
    // 400 points are past the limit, so the sheet goes without a call to dismiss() from the test.
    screen().drag({195, 300}, {195, 700}, 10, 1.0);
    screen().advance(PresentationController::transitionDuration);
    EXPECT_FALSE(a->presentedViewController());
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"shouldDismiss", "willDismiss", "didDismiss"}));

    // Dismissed by code: no did-dismiss call.
    delegate->calls.clear();
    // The same sheet can be presented again after it has gone, and it keeps its delegate.
    a->present(sheet, false);
    sheet->dismiss(false);
    EXPECT_TRUE(delegate->calls.empty());

    // A sheet that may not go springs back and reports the attempt.
    sheet->setModalInPresentation(true);
    a->present(sheet, false);
    screen().drag({195, 300}, {195, 700}, 10, 1.0);
    screen().advance(0.5);
    EXPECT_EQ(a->presentedViewController(), sheet);
    // A sheet marked as modal is not put to the delegate's vote: shouldDismiss is missing, and
    // just the attempt is reported.
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"didAttempt"}));
}

TEST_F(LifecycleTest, PopoverOnATabletSitsAtItsSourceAndIsFullScreenOnAPhone) {
    // The device is made a tablet before the screen is started again in a tablet's size and before
    // the alert is made.
    Device::current().setUserInterfaceIdiom(UserInterfaceIdiom::pad);
    start({1024, 1366});
    auto a = recorder("A");
    screen().show(a);

    auto sheet = AlertController::make("Contact Us", "Please select a contact method.",
                                       AlertController::Style::actionSheet);
    sheet->addAction(AlertAction::make("LINE", AlertAction::Style::defaultStyle));
    sheet->addAction(AlertAction::make("Cancel", AlertAction::Style::cancel));
    sheet->addAction(AlertAction::make("Email", AlertAction::Style::defaultStyle));
    auto popover = sheet->popoverPresentationController();
    ASSERT_TRUE(popover);
    // Anchored at the bottom centre of the view with no arrow: centred there, kept inside.
    popover->setSourceView(a->view());
    // The rectangle has no size and lies on the bottom edge of the 1366 point high view, so an
    // unadjusted popover would run up against the edge.
    popover->setSourceRect({512, 1366, 0, 0});
    popover->setPermittedArrowDirections(0);
    a->present(sheet, false);
    gfx::Rect frame = popover->presentedView()->frame();
    EXPECT_DOUBLE_EQ(frame.midX(), 512);
    // The popover is moved up to keep its margin from the edge, while its centre stays at the
    // source's 512.
    EXPECT_DOUBLE_EQ(frame.maxY(), 1366 - PopoverPresentationController::margin);
    EXPECT_EQ(popover->arrowDirection(), 0u);
    sheet->dismiss(false);

    // With arrows allowed it sits below a source near the top.
    auto other = AlertController::make(std::nullopt, "Pick one", AlertController::Style::actionSheet);
    other->addAction(AlertAction::make("One", AlertAction::Style::defaultStyle));
    other->popoverPresentationController()->setSourceView(a->view());
    other->popoverPresentationController()->setSourceRect({100, 100, 40, 40});
    a->present(other, false);
    // The arrow is on the upper edge and points up at the source, which therefore lies above the
    // popover.
    EXPECT_EQ(other->popoverPresentationController()->arrowDirection(), unsigned(popoverArrowUp));
    // The source starts at 100 and is 40 high, so the popover begins at its lower edge, 140.
    EXPECT_DOUBLE_EQ(other->popoverPresentationController()->presentedView()->frame().minY(), 140);
    other->dismiss(false);

    // On a phone the same style shows full screen.
    Device::current().setUserInterfaceIdiom(UserInterfaceIdiom::phone);
    auto plain = recorder("P");
    plain->setModalPresentationStyle(ModalPresentationStyle::popover);
    // Nothing is presented here; the controller is asked which style it would adapt to on the
    // current device.
    EXPECT_EQ(plain->popoverPresentationController()->adaptivePresentationStyle(), ModalPresentationStyle::fullScreen);
}

TEST_F(LifecycleTest, AlertActionsShowInOrderAndTheirHandlerRunsAfterTheDismissal) {
    auto a = recorder("A");
    screen().show(a);
    std::vector<std::string> chosen;
    auto sheet = AlertController::make("Contact Us", "Please select a contact method.",
                                       AlertController::Style::actionSheet);
    // Cancel is added second, so the order found on screen below cannot simply be the order of
    // adding.
    for (const char* title : {"LINE", "Cancel", "Email"})
        sheet->addAction(AlertAction::make(
            title, std::string(title) == "Cancel" ? AlertAction::Style::cancel : AlertAction::Style::defaultStyle,
            [&](AlertAction& action) {
                // The handler notes whether the sheet is still presented. A call made too early
                // would give "Email while shown" and fail the comparison at the end.
                chosen.push_back(action.title() + (a->presentedViewController() ? " while shown" : ""));
            }));
    a->present(sheet, true);
    screen().advance(PresentationController::transitionDuration);

    // An action sheet keeps its cancel action for the bottom.
    auto buttons = screen().viewsOfClass("Button");
    // Pairs sort by their first member, so the labels end up in order from the top of the screen
    // to the bottom.
    std::vector<std::pair<double, std::string>> byHeight;
    for (auto& b : buttons)
        byHeight.push_back({screen().centre(*b).y, *headless::ScreenDriver::accessibilityLabel(*b)});
    std::sort(byHeight.begin(), byHeight.end());
    // Checked before the entries are read by index. It also shows that no other button is on the
    // screen.
    ASSERT_EQ(byHeight.size(), 3u);
    EXPECT_EQ(byHeight[0].second, "LINE");
    EXPECT_EQ(byHeight[1].second, "Email");
    EXPECT_EQ(byHeight[2].second, "Cancel");
    EXPECT_TRUE(screen().view("Please select a contact method."));

    screen().tapLabelled("Email");
    EXPECT_TRUE(chosen.empty()) << "not before the alert has gone";
    // The tap starts the dismissal, and its transition has to run out before the handler is
    // called.
    screen().advance(PresentationController::transitionDuration);
    EXPECT_EQ(chosen, (std::vector<std::string>{"Email"}));
    EXPECT_FALSE(screen().view("LINE"));
}

TEST_F(LifecycleTest, StaticTableSelectsVisibleRowsAndRunsACellsSegue) {
    auto settings = std::dynamic_pointer_cast<SettingsProbe>(storyboard->instantiateViewController("settings"));
    screen().show(settings);
    ASSERT_EQ(settings->rows.size(), 4u);
    screen().tapLabelled("Contact");
    // Rows are counted from 0, so "Contact" is the second row.
    EXPECT_EQ(settings->selected, (std::vector<int>{1}));

    // The hidden row keeps its place, and a tap there selects nothing.
    gfx::Point hiddenRow = screen().centre(*settings->rows[2]);
    screen().tap(hiddenRow);
    EXPECT_EQ(settings->selected, (std::vector<int>{1}));
    settings->rows[2]->setHidden(false);
    // The same point now selects row 2, so it was the hidden state that stopped the first tap.
    screen().tap(hiddenRow);
    EXPECT_EQ(settings->selected, (std::vector<int>{1, 2}));

    screen().tapLabelled("Sheet");
    // The tap selects row 3 as well as running its segue; neither takes the place of the other.
    EXPECT_EQ(settings->selected, (std::vector<int>{1, 2, 3}));
    ASSERT_TRUE(settings->presentedViewController()) << "the cell's segue ran";
    EXPECT_EQ(settings->presentedViewController()->title(), "sheet");
}

} // namespace
