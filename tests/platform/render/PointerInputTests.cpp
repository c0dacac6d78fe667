// The desktop pointer as fingers: a press-drag-release is one touch, leaving cancels it, a double
// click is a double tap, ctrl + wheel pinches around the pointer, and the plain wheel scrolls
// the scroll view under the pointer. Also the window's resize and its orientation notification.
#include "support/ScreenTest.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/render/PointerInput.h"
#include "platform/render/ScreenResize.h"
#include "platform/ui/application/DeviceOrientation.h"
#include "platform/ui/gestures/PinchGestureRecognizer.h"
#include "platform/ui/views/Screen.h"
#include "platform/ui/views/ScrollView.h"
#include "platform/ui/gestures/TapGestureRecognizer.h"
#include "platform/ui/controllers/ViewController.h"

#include <gtest/gtest.h>

using render::PointerInput;
using ui::Touch;

namespace {

// A view that writes down the touch phases it hears.
class RecordingView : public ui::View {
public:
    using View::View;
    // Phases are appended in the order they arrive, so a test can compare the whole sequence.
    // Clear the list between gestures, or the earlier ones stay in front.
    std::vector<std::string> phases;
    void touchesBegan(const ui::Touches&, const ui::Event&) override { phases.push_back("began"); }
    void touchesMoved(const ui::Touches&, const ui::Event&) override { phases.push_back("moved"); }
    void touchesEnded(const ui::Touches&, const ui::Event&) override { phases.push_back("ended"); }
    void touchesCancelled(const ui::Touches&, const ui::Event&) override { phases.push_back("cancelled"); }
};

class PointerInputTest : public testsupport::ScreenTest {
protected:
    // Call this before sending any pointer event: the view goes on screen first, then the pointer
    // is aimed at the window that now shows it. The cast is needed because shared_from_this()
    // returns a pointer to a base class of Window.
    void show(std::shared_ptr<ui::View> view) {
        screen().show(std::move(view));
        pointer.setWindow(std::static_pointer_cast<ui::Window>(screen().window().shared_from_this()));
    }
    PointerInput pointer;
};

TEST_F(PointerInputTest, PressDragReleaseIsOneTouchAndLeavingCancelsIt) {
    auto pad = std::make_shared<RecordingView>(gfx::Rect{0, 0, 390, 600});
    show(pad);
    pointer.press({50, 50});
    pointer.move({60, 55});
    pointer.move({60, 55}); // no motion, no report
    pointer.move({80, 70});
    // The release point differs from the last move at {80, 70}, so the release first reports a
    // move and then the end. That accounts for the third "moved" in the list below.
    pointer.release({90, 70});
    EXPECT_EQ(pad->phases, (std::vector<std::string>{"began", "moved", "moved", "moved", "ended"}));
    EXPECT_FALSE(screen().window().isTracking());

    pad->phases.clear();
    pointer.move({100, 100}); // hovering is no touch
    pointer.press({100, 100});
    pointer.move({120, 100});
    pointer.cancel();
    pointer.release({120, 100}); // the button comes up outside: already over
    EXPECT_EQ(pad->phases, (std::vector<std::string>{"began", "moved", "cancelled"}));
    EXPECT_FALSE(screen().window().isTracking());
}

TEST_F(PointerInputTest, ADoubleClickIsADoubleTap) {
    auto pad = ui::View::make({0, 0, 390, 600});
    auto doubleTap = std::make_shared<ui::TapGestureRecognizer>();
    doubleTap->setNumberOfTapsRequired(2);
    int recognized = 0;
    // The comparison adds 1 for the ended state and 0 for any other, so the count is of completed
    // double taps, not of action calls.
    doubleTap->addAction(
        [&](ui::GestureRecognizer& r) { recognized += r.state() == ui::GestureRecognizer::State::ended; });
    pad->addGestureRecognizer(doubleTap);
    show(pad);

    pointer.press({100, 100});
    pointer.release({100, 100});
    screen().advance(0.15);
    // The second click comes 0.15 seconds later and one point to the side, and must still pair
    // with the first.
    pointer.press({101, 100});
    pointer.release({101, 100});
    EXPECT_EQ(recognized, 1);

    // Two clicks further apart in time are two single taps.
    screen().advance(1);
    pointer.press({100, 100});
    pointer.release({100, 100});
    screen().advance(ui::Window::multipleTapInterval + 0.1);
    pointer.press({100, 100});
    pointer.release({100, 100});
    EXPECT_EQ(recognized, 1);
}

TEST_F(PointerInputTest, CtrlWheelPinchesAroundThePointerAndEndsWhenQuiet) {
    auto pad = ui::View::make({0, 0, 390, 600});
    auto pinch = std::make_shared<ui::PinchGestureRecognizer>();
    std::vector<ui::GestureRecognizer::State> states;
    std::vector<double> scales;
    gfx::Point centre;
    // The action captures the recogniser by reference. Holding the shared pointer by value would
    // make the recogniser own itself through its action and never be freed.
    pinch->addAction([&](ui::GestureRecognizer& r) {
        states.push_back(r.state());
        scales.push_back(pinch->scale());
        centre = r.location(pad.get());
    });
    pad->addGestureRecognizer(pinch);
    show(pad);

    for (int step = 0; step < 3; ++step)
        pointer.wheel({200, 300}, 0, 1, true, false);
    EXPECT_TRUE(pointer.isPinching());
    // This has to stop the test when nothing was recorded, because back() on an empty vector is
    // undefined.
    ASSERT_FALSE(scales.empty());
    // The wheel steps multiply rather than add: three steps in give zoomStep cubed, and the two
    // steps out below leave zoomStep to the power 3 - 2 = 1.
    EXPECT_NEAR(scales.back(), std::pow(PointerInput::zoomStep, 3), 1e-9);
    EXPECT_NEAR(centre.x, 200, 1e-9);
    EXPECT_NEAR(centre.y, 300, 1e-9);
    pointer.wheel({200, 300}, 0, -2, true, false); // back in
    EXPECT_NEAR(scales.back(), PointerInput::zoomStep, 1e-9);

    // A wheel has no release event, so the pinch ends only once the clock has passed the idle time
    // without another step.
    screen().advance(PointerInput::pinchIdleTime + 0.05);
    EXPECT_FALSE(pointer.isPinching());
    EXPECT_EQ(states.front(), ui::GestureRecognizer::State::began);
    EXPECT_EQ(states.back(), ui::GestureRecognizer::State::ended);
    EXPECT_FALSE(screen().window().isTracking());
}

TEST_F(PointerInputTest, WheelScrollsTheScrollViewUnderThePointerWithinItsRange) {
    auto page = ui::View::make({0, 0, 390, 844});
    auto list = ui::ScrollView::make({0, 100, 390, 400});
    // The content is 1000 points high in a list of 400, so the vertical offset can run from 0 to
    // 600. Its width equals the list's, which leaves no sideways range.
    list->setContentSize({390, 1000});
    auto row = ui::View::make({0, 0, 390, 50});
    list->addSubview(row);
    page->addSubview(list);
    show(page);

    pointer.wheel({100, 200}, 0, -2, false, false); // towards the user: down the list
    EXPECT_EQ(list->contentOffset(), (gfx::Point{0, 2 * PointerInput::scrollStep}));
    pointer.wheel({100, 200}, 0, 1, false, false);
    EXPECT_EQ(list->contentOffset(), (gfx::Point{0, PointerInput::scrollStep}));
    // From an offset of one step, 100 more would pass 600 for any step longer than about 6 points,
    // so this reaches the limit.
    pointer.wheel({100, 200}, 0, -100, false, false);
    EXPECT_EQ(list->contentOffset(), (gfx::Point{0, 600})) << "stops at the end";
    // The list covers y from 100 to 500, so 700 misses it. The wheel turns upwards here because at
    // the end of the range a downward turn would change nothing even if it did reach the list.
    pointer.wheel({100, 700}, 0, 5, false, false); // outside the list
    EXPECT_EQ(list->contentOffset(), (gfx::Point{0, 600}));
    pointer.wheel({100, 200}, 0, 1, false, true); // Shift: sideways, and it cannot
    EXPECT_EQ(list->contentOffset(), (gfx::Point{0, 600}));
}

TEST_F(PointerInputTest, ResizeLaysOutAgainAndPostsTheOrientationWhenItTurns) {
    auto root = ui::ViewController::make();
    screen().show(root);
    int turns = 0;
    // The observer writes to a local by reference, so it has to be removed before the test
    // returns.
    auto observer = foundation::NotificationCenter::defaultCenter().addObserver(
        ui::deviceOrientationDidChangeNotification, [&](const foundation::Notification&) { ++turns; });

    render::resizeScreen({390, 700}); // shorter, still portrait
    EXPECT_EQ(ui::Screen::main().bounds(), (gfx::Rect{0, 0, 390, 700}));
    EXPECT_EQ(screen().window().bounds().size, (gfx::Size{390, 700}));
    EXPECT_EQ(root->view()->frame(), (gfx::Rect{0, 0, 390, 700}));
    EXPECT_EQ(turns, 0);

    render::resizeScreen({844, 390}); // landscape
    EXPECT_EQ(root->view()->frame(), (gfx::Rect{0, 0, 844, 390}));
    EXPECT_EQ(turns, 1);
    // Still wider than high, so the size changes without a second notification.
    render::resizeScreen({800, 390});
    render::resizeScreen({0, 390}); // not a size: nothing
    EXPECT_EQ(turns, 1);
    render::resizeScreen({390, 844});
    EXPECT_EQ(turns, 2);
    foundation::NotificationCenter::defaultCenter().removeObserver(observer);
}

} // namespace
