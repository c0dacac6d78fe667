// Touches through the window: tap counting, tap, pan and pinch recognizers and their states, the
// first recognizer to win taking the touches from the view and the other recognizers, sliders
// tracking a finger, and a scroll view that never scrolls past its ends.
#include "support/ScreenTest.h"

#include "platform/ui/views/Button.h"
#include "platform/ui/gestures/PanGestureRecognizer.h"
#include "platform/ui/gestures/PinchGestureRecognizer.h"
#include "platform/ui/views/ScrollView.h"
#include "platform/ui/views/Slider.h"
#include "platform/ui/gestures/TapGestureRecognizer.h"

#include <gtest/gtest.h>

using namespace ui;
using State = GestureRecognizer::State;

namespace {

class GestureTest : public testsupport::ScreenTest {
protected:
    std::shared_ptr<View> pad = View::make({0, 0, 390, 600});
    std::vector<State> reports;
    template <class R>
    std::shared_ptr<R> attach() {
        auto recognizer = std::make_shared<R>();
        recognizer->addAction([this](GestureRecognizer& r) { reports.push_back(r.state()); });
        pad->addGestureRecognizer(recognizer);
        return recognizer;
    }
};

TEST_F(GestureTest, DoubleTapRecognizesOnTheSecondQuickTapNearTheFirst) {
    auto doubleTap = attach<TapGestureRecognizer>();
    doubleTap->setNumberOfTapsRequired(2);
    screen().show(pad);

    screen().tap({100, 100});
    EXPECT_TRUE(reports.empty()) << "one tap is not enough";
    screen().advance(0.1);
    screen().tap({105, 102});
    EXPECT_EQ(reports, (std::vector<State>{State::ended}));
    EXPECT_EQ(doubleTap->location(pad.get()).x, 105);

    // Too slow, or too far apart: two single taps.
    reports.clear();
    screen().advance(1);
    screen().tap({100, 100});
    screen().advance(Window::multipleTapInterval + 0.1);
    screen().tap({100, 100});
    screen().advance(1);
    screen().tap({100, 100});
    screen().advance(0.1);
    screen().tap({300, 400});
    EXPECT_TRUE(reports.empty());

    // A finger that wanders is no tap.
    screen().advance(1);
    screen().tap({100, 100});
    screen().advance(0.1);
    screen().drag({100, 100}, {100, 140}, 2);
    EXPECT_TRUE(reports.empty());
}

TEST_F(GestureTest, PanBeginsAfterAFewPointsAndReportsTranslationAndVelocity) {
    auto pan = attach<PanGestureRecognizer>();
    gfx::Point lastTranslation, lastVelocity;
    pan->addAction([&](GestureRecognizer&) {
        lastTranslation = pan->translation(pad.get());
        lastVelocity = pan->velocity(pad.get());
    });
    screen().show(pad);

    screen().press({100, 100});
    screen().moveTo({105, 100});
    EXPECT_TRUE(reports.empty()) << "within the hysteresis";
    screen().moveTo({140, 130}, 2, 0.1);
    screen().release();
    EXPECT_EQ(reports, (std::vector<State>{State::began, State::changed, State::ended}));
    EXPECT_EQ(lastTranslation, (gfx::Point{40, 30}));
    EXPECT_NEAR(lastVelocity.x, 17.5 / 0.05, 1e-6) << "the last move: 17.5 points in 0.05 s";

    // A press that never moves: the pan fails quietly.
    reports.clear();
    screen().tap({200, 200});
    EXPECT_TRUE(reports.empty());
}

TEST_F(GestureTest, PinchScalesWithTheDistanceBetweenTwoFingers) {
    auto pinch = attach<PinchGestureRecognizer>();
    double scale = 0;
    gfx::Point location;
    pinch->addAction([&](GestureRecognizer&) {
        scale = pinch->scale();
        location = pinch->location(nullptr);
    });
    screen().show(pad);
    screen().pinch({200, 300}, 100, 250, 5);
    EXPECT_EQ(reports.front(), State::began);
    EXPECT_EQ(reports.back(), State::ended);
    EXPECT_DOUBLE_EQ(scale, 2.5);
    EXPECT_EQ(location, (gfx::Point{200, 300}));
}

TEST_F(GestureTest, TheWinnerTakesTheTouchesFromTheControlAndTheOtherRecognizers) {
    auto pan = attach<PanGestureRecognizer>();
    auto tap = attach<TapGestureRecognizer>();
    auto button = Button::make({50, 50, 200, 100});
    int ups = 0, cancels = 0;
    button->addAction([&](Control&) { ++ups; }, touchUpInside);
    button->addAction([&](Control&) { ++cancels; }, touchCancel);
    pad->addSubview(button);
    screen().show(pad);

    // A drag over the button: the pan wins, the tap fails, the button's touch is cancelled.
    screen().drag({100, 100}, {100, 160}, 3);
    EXPECT_EQ(reports.front(), State::began);
    EXPECT_EQ(reports.back(), State::ended);
    EXPECT_EQ(std::count(reports.begin(), reports.end(), State::ended), 1) << "the tap did not recognize";
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(ups, 0);

    // A tap on the button: the tap recognizer wins and cancels it too, unless told not to.
    reports.clear();
    screen().advance(1);
    tap->setCancelsTouchesInView(false);
    screen().tap({100, 100});
    EXPECT_EQ(reports, (std::vector<State>{State::ended}));
    EXPECT_EQ(ups, 1);
    EXPECT_EQ(pan->state(), State::possible) << "reset after the sequence";
}

TEST_F(GestureTest, SliderFollowsTheThumbAndReportsChanges) {
    auto slider = Slider::make({20, 100, 328, 40});
    slider->setMinimumValue(0);
    slider->setMaximumValue(2);
    slider->setValue(1);
    std::vector<float> changes;
    slider->addAction([&](Control& c) { changes.push_back(static_cast<Slider&>(c).value()); }, valueChanged);
    pad->addSubview(slider);
    screen().show(pad);

    // The track is 328 wide with a 28-point thumb: 300 points for the range 0..2.
    gfx::Point thumb = slider->convert(slider->thumbRect().center(), nullptr);
    screen().drag(thumb, {thumb.x + 75, thumb.y}, 3);
    EXPECT_FLOAT_EQ(slider->value(), 1.5f);
    EXPECT_EQ(changes.size(), 3u);
    screen().drag(slider->convert(slider->thumbRect().center(), nullptr), {1000, thumb.y}, 2);
    EXPECT_FLOAT_EQ(slider->value(), 2.0f) << "clamped to the maximum";

    changes.clear();
    slider->setValue(0.5f);
    EXPECT_TRUE(changes.empty()) << "code sets values quietly";
    // A touch on the track away from the thumb does nothing.
    screen().tap(slider->convert(gfx::Point{300, 20}, nullptr));
    EXPECT_FLOAT_EQ(slider->value(), 0.5f);
}

TEST_F(GestureTest, ScrollViewStaysInsideItsContentAndInsets) {
    auto scroll = ScrollView::make({0, 0, 300, 300});
    scroll->setContentSize({600, 300});
    pad->addSubview(scroll);
    screen().show(pad);

    screen().drag({200, 150}, {100, 150}, 4);
    EXPECT_EQ(scroll->contentOffset(), (gfx::Point{100, 0}));
    screen().drag({250, 150}, {0, 150}, 2, 0.02); // a flick: it decelerates to the end and stops there
    screen().advance(3);
    EXPECT_EQ(scroll->contentOffset(), (gfx::Point{300, 0}));
    EXPECT_FALSE(scroll->isDecelerating());

    // An inset lets the offset go below zero by as much; shrinking the content brings it back.
    scroll->setContentInset({0, 40, 0, 0});
    scroll->setContentOffset({-100, 0});
    EXPECT_EQ(scroll->contentOffset(), (gfx::Point{-40, 0}));
    scroll->setContentOffset({300, 0});
    scroll->setContentSize({400, 300});
    EXPECT_EQ(scroll->contentOffset(), (gfx::Point{100, 0}));
}

} // namespace
