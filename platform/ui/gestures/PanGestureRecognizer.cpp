/*
 * Follows the centroid of the fingers in window coordinates and derives translation from start_
 * and current_, and velocity from the last timed sample. Each move updates current_, then samples,
 * then changes state, so actions read fresh values. When the set of fingers changes, rebase()
 * absorbs the jump of the centroid. Conversion to a view happens only when a caller asks.
 */
#include "platform/ui/gestures/PanGestureRecognizer.h"

#include "platform/ui/views/View.h"

#include <cmath>

namespace ui {

const ClassInfo& PanGestureRecognizer::staticClassInfo() {
    static const ClassInfo info("PanGestureRecognizer", &GestureRecognizer::staticClassInfo());
    return info;
}

namespace {
// A vector from the window into a view's coordinates (no translation, only scale and rotation).
gfx::Point vectorIn(const View* view, gfx::Point v) {
    if (!view)
        return v;
    // Subtracting the converted origin cancels the view's offset. For a view at (100, 50) scaled
    // by 2, window vector (10, 0) maps to (-45, -25) minus (-50, -25), which is (5, 0).
    gfx::Point a = view->convertFrom(gfx::Point{0, 0}, nullptr);
    gfx::Point b = view->convertFrom(v, nullptr);
    return {b.x - a.x, b.y - a.y};
}
gfx::Point vectorOut(const View* view, gfx::Point v) {
    if (!view)
        return v;
    gfx::Point a = view->convert(gfx::Point{0, 0}, nullptr);
    gfx::Point b = view->convert(v, nullptr);
    return {b.x - a.x, b.y - a.y};
}
} // namespace

gfx::Point PanGestureRecognizer::translation(const View* in) const {
    return vectorIn(in, {current_.x - start_.x, current_.y - start_.y});
}

void PanGestureRecognizer::setTranslation(gfx::Point translation, const View* in) {
    gfx::Point t = vectorOut(in, translation);
    // Moves the start rather than storing an offset. The start also anchors the hysteresis test,
    // so a call before the pan begins changes the distance still needed.
    start_ = {current_.x - t.x, current_.y - t.y};
}

gfx::Point PanGestureRecognizer::velocity(const View* in) const { return vectorIn(in, velocity_); }

void PanGestureRecognizer::rebase(gfx::Point before) {
    gfx::Point after = location(nullptr);
    // With start x 80 and a finger at 100, a second finger at 200 moves the centroid to 150; start
    // x becomes 130 and the translation stays 20.
    start_.x += after.x - before.x, start_.y += after.y - before.y;
    current_ = after;
    lastPoint_ = after;
}

void PanGestureRecognizer::sample(double timestamp) {
    double dt = timestamp - lastTime_;
    // Without elapsed time the old velocity and lastPoint_ stay, so this movement counts in the
    // next sample.
    if (dt > 0) {
        velocity_ = {(current_.x - lastPoint_.x) / dt, (current_.y - lastPoint_.y) / dt};
        lastTime_ = timestamp;
        lastPoint_ = current_;
    }
}

void PanGestureRecognizer::touchesBegan(const Touches& touches, const Event& event) {
    bool first = numberOfTouches() == 0;
    // Must be read before the base class adds the new touches, or rebase() would see no jump.
    gfx::Point before = location(nullptr);
    GestureRecognizer::touchesBegan(touches, event);
    if (first) {
        start_ = current_ = lastPoint_ = location(nullptr);
        lastTime_ = event.timestamp;
        velocity_ = {};
    } else {
        rebase(before);
    }
    if (state() == State::possible && numberOfTouches() > maximumTouches_)
        fail();
}

void PanGestureRecognizer::touchesMoved(const Touches& touches, const Event& event) {
    GestureRecognizer::touchesMoved(touches, event);
    current_ = location(nullptr);
    sample(event.timestamp);
    if (state() == State::possible) {
        if (numberOfTouches() < minimumTouches_
            || std::hypot(current_.x - start_.x, current_.y - start_.y) < hysteresis)
            return;
        setState(State::began);
    } else if (state() == State::began || state() == State::changed) {
        setState(State::changed);
    }
}

void PanGestureRecognizer::touchesEnded(const Touches& touches, const Event& event) {
    gfx::Point before = location(nullptr);
    GestureRecognizer::touchesEnded(touches, event);
    if (numberOfTouches() > 0) {
        rebase(before);
        return;
    }
    if (state() == State::began || state() == State::changed)
        setState(State::ended);
    else
        fail();
}

void PanGestureRecognizer::reset() {
    GestureRecognizer::reset();
    start_ = current_ = velocity_ = lastPoint_ = {};
}

} // namespace ui
