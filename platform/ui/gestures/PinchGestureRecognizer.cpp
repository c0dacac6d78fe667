/*
 * Measures the distance between the first two tracked touches and turns its ratio to
 * initialDistance_ into a scale. The second finger's landing records the reference distance, moves
 * compare against it, and the first finger to lift ends an active pinch. A third finger fails the
 * pinch only while it is still possible.
 */
#include "platform/ui/gestures/PinchGestureRecognizer.h"

#include <cmath>

namespace ui {

const ClassInfo& PinchGestureRecognizer::staticClassInfo() {
    static const ClassInfo info = [] {
        ClassInfo c("PinchGestureRecognizer", &GestureRecognizer::staticClassInfo());
        c.property<PinchGestureRecognizer>("scale", &PinchGestureRecognizer::scale, &PinchGestureRecognizer::setScale);
        return c;
    }();
    return info;
}

double PinchGestureRecognizer::distance() const {
    const Touches& t = touches();
    if (t.size() < 2)
        return 0;
    gfx::Point a = t[0]->location(nullptr), b = t[1]->location(nullptr);
    return std::hypot(a.x - b.x, a.y - b.y);
}

void PinchGestureRecognizer::setScale(double scale) {
    // The new scale becomes the base for the current distance: after setScale(1) at 200 points,
    // moving to 300 gives 1.5.
    scale_ = baseScale_ = scale;
    initialDistance_ = distance();
}

void PinchGestureRecognizer::touchesBegan(const Touches& touches, const Event& event) {
    GestureRecognizer::touchesBegan(touches, event);
    if (this->touches().size() == 2 && state() == State::possible) {
        initialDistance_ = distance();
        lastTime_ = event.timestamp;
    } else if (this->touches().size() > 2 && state() == State::possible) {
        fail();
    }
}

void PinchGestureRecognizer::touchesMoved(const Touches& touches, const Event& event) {
    GestureRecognizer::touchesMoved(touches, event);
    // A zero reference distance is refused because the scale divides by it.
    if (this->touches().size() < 2 || initialDistance_ <= 0)
        return;
    double d = distance();
    bool active = state() == State::began || state() == State::changed;
    if (!active && (state() != State::possible || std::abs(d - initialDistance_) < hysteresis))
        return;
    double previous = scale_;
    // Computed from the reference, not from the previous scale, so rounding errors do not build up
    // across moves.
    scale_ = baseScale_ * d / initialDistance_;
    // lastTime_ is not advanced while waiting for the hysteresis, so the first velocity averages
    // the time since the second finger landed.
    if (event.timestamp > lastTime_)
        velocity_ = (scale_ - previous) / (event.timestamp - lastTime_);
    lastTime_ = event.timestamp;
    setState(active ? State::changed : State::began);
}

void PinchGestureRecognizer::touchesEnded(const Touches& touches, const Event& event) {
    GestureRecognizer::touchesEnded(touches, event);
    if (state() == State::began || state() == State::changed)
        setState(State::ended);
    else if (this->touches().empty())
        fail();
}

void PinchGestureRecognizer::reset() {
    GestureRecognizer::reset();
    initialDistance_ = 0;
    baseScale_ = scale_ = 1;
    velocity_ = 0;
}

} // namespace ui
