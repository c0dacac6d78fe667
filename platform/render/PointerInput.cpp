/*
 * Keeps two gesture states, a pressed finger and a pinch, and sends the window touches as they
 * change. Each flag is set before its touches go out, so code that calls back in during delivery
 * sees the new state. A press ends a pinch first, and a pinch step is refused while pressed. Plain
 * wheel steps bypass touches and set a scroll view's offset directly.
 */
#include "platform/render/PointerInput.h"

#include "platform/foundation/Timer.h"
#include "platform/ui/views/ScrollView.h"

#include <algorithm>
#include <cmath>

namespace render {

namespace {

constexpr int mouseFinger = 0;
constexpr int pinchFingerLeft = 1;
constexpr int pinchFingerRight = 2;
// The fingers never cross nor leave any window.
constexpr double smallestPinchScale = 0.05;
constexpr double largestPinchScale = 20;

} // namespace

PointerInput::~PointerInput() {
    // The timer's callback holds a bare this, so it must be stopped before the object goes.
    if (pinchTimer_)
        pinchTimer_->invalidate();
}

void PointerInput::setWindow(std::shared_ptr<ui::Window> window) {
    if (window == window_)
        return;
    // Runs while window_ is still the old window, which saw the touches begin and so has to get
    // their cancellation.
    cancel();
    endPinch();
    window_ = std::move(window);
}

void PointerInput::send(std::vector<ui::Window::TouchInput> inputs) {
    if (auto window = window_) // kept alive: a touch may replace the window's contents
        window->sendTouches(inputs);
}

void PointerInput::press(gfx::Point location) {
    endPinch();
    if (pressed_)
        return;
    pressed_ = true;
    last_ = location;
    send({{mouseFinger, ui::Touch::Phase::began, location}});
}

void PointerInput::move(gfx::Point location) {
    // Jitter of up to 4 points keeps the pinch. The distance is taken from its centre, so slow
    // drift adds up and ends it too.
    if (pinching_ && std::hypot(location.x - pinchCentre_.x, location.y - pinchCentre_.y) > 4)
        endPinch();
    if (!pressed_ || location == last_)
        return;
    last_ = location;
    send({{mouseFinger, ui::Touch::Phase::moved, location}});
}

void PointerInput::release(gfx::Point location) {
    if (!pressed_)
        return;
    pressed_ = false;
    // A release away from the last known place is sent as a move first, so the touch ends where it
    // was last seen.
    if (location != last_)
        send({{mouseFinger, ui::Touch::Phase::moved, location}});
    send({{mouseFinger, ui::Touch::Phase::ended, location}});
}

void PointerInput::cancel() {
    if (pressed_) {
        pressed_ = false;
        send({{mouseFinger, ui::Touch::Phase::cancelled, last_}});
    }
    if (pinching_) {
        pinching_ = false;
        if (pinchTimer_)
            pinchTimer_->invalidate(), pinchTimer_.reset();
        send(pinchFingers(ui::Touch::Phase::cancelled));
    }
}

std::vector<ui::Window::TouchInput> PointerInput::pinchFingers(ui::Touch::Phase phase) const {
    // At scale 1 the fingers are 50 points either side of the centre, 100 apart; after one step of
    // 1.1 they are 55 either side, 110 apart.
    double half = pinchSpan * pinchScale_;
    return {{pinchFingerLeft, phase, {pinchCentre_.x - half, pinchCentre_.y}},
            {pinchFingerRight, phase, {pinchCentre_.x + half, pinchCentre_.y}}};
}

void PointerInput::pinch(gfx::Point location, double factor) {
    // The negated comparison rejects NaN along with zero and negative factors.
    if (!(factor > 0) || !std::isfinite(factor) || pressed_)
        return;
    if (pinching_ && location != pinchCentre_)
        endPinch();
    if (!pinching_) {
        pinching_ = true;
        pinchCentre_ = location;
        // The fingers go down at scale 1 before the first factor applies, which gives the window a
        // distance to measure that step against.
        pinchScale_ = 1;
        send(pinchFingers(ui::Touch::Phase::began));
    }
    pinchScale_ = std::clamp(pinchScale_ * factor, smallestPinchScale, largestPinchScale);
    send(pinchFingers(ui::Touch::Phase::moved));
    // The desktop says nothing when the fingers rest: a pinch ends after a quiet moment.
    if (pinchTimer_)
        pinchTimer_->invalidate();
    // Each step replaces the timer, so the idle time counts from the latest one.
    pinchTimer_ = foundation::Timer::scheduled(pinchIdleTime, false, [this](foundation::Timer&) {
        pinchTimer_.reset();
        endPinch();
    });
}

void PointerInput::endPinch() {
    if (!pinching_)
        return;
    pinching_ = false;
    if (pinchTimer_)
        pinchTimer_->invalidate(), pinchTimer_.reset();
    send(pinchFingers(ui::Touch::Phase::ended));
}

void PointerInput::wheel(gfx::Point location, double dx, double dy, bool zooms, bool shift) {
    if (zooms) {
        // Two steps up give 1.1 squared, 1.21; one step down gives about 0.91.
        if (dy != 0)
            pinch(location, std::pow(zoomStep, dy));
        return;
    }
    if (shift && dx == 0)
        std::swap(dx, dy);
    scroll(location, dx, dy);
}

// Wheel up (away from the user) shows what lies above: the offset decreases.
void PointerInput::scroll(gfx::Point location, double dx, double dy) {
    if (!window_ || (dx == 0 && dy == 0))
        return;
    const double moveX = dx * scrollStep, moveY = -dy * scrollStep;
    for (auto view = window_->hitTest(location); view; view = view->superview()) {
        auto scrollView = std::dynamic_pointer_cast<ui::ScrollView>(view);
        if (!scrollView || !scrollView->isScrollEnabled())
            continue;
        const gfx::Rect range = scrollView->offsetRange();
        const gfx::Point offset = scrollView->contentOffset();
        const gfx::Point target{std::clamp(offset.x + moveX, range.minX(), range.maxX()),
                                std::clamp(offset.y + moveY, range.minY(), range.maxY())};
        // A view already at its limit leaves the target unchanged, so the step passes to the next
        // scroll view outwards.
        if (target != offset) {
            scrollView->setContentOffset(target);
            return;
        }
    }
}

} // namespace render
