/*
 * Decides on a tap when the last finger lifts, from the largest number of fingers down together
 * and the tap count carried by the touches. Landing points are kept in starts_ so that a finger
 * straying too far fails the tap at once. The counters outlive a single lift, which lets several
 * taps add up until reset().
 */
#include "platform/ui/gestures/TapGestureRecognizer.h"

#include <cmath>

namespace ui {

const ClassInfo& TapGestureRecognizer::staticClassInfo() {
    static const ClassInfo info = [] {
        ClassInfo c("TapGestureRecognizer", &GestureRecognizer::staticClassInfo());
        c.property<TapGestureRecognizer>("numberOfTapsRequired", &TapGestureRecognizer::numberOfTapsRequired,
                                         &TapGestureRecognizer::setNumberOfTapsRequired)
            .property<TapGestureRecognizer>("numberOfTouchesRequired", &TapGestureRecognizer::numberOfTouchesRequired,
                                            &TapGestureRecognizer::setNumberOfTouchesRequired);
        return c;
    }();
    return info;
}

void TapGestureRecognizer::touchesBegan(const Touches& touches, const Event& event) {
    GestureRecognizer::touchesBegan(touches, event);
    if (state() != State::possible)
        return;
    for (auto& touch : touches)
        starts_.emplace_back(touch, touch->location(nullptr));
    // Keeps the peak, because fingers may land and lift one by one: two fingers landing in turn
    // give 1, then 2.
    fingersDown_ = std::max(fingersDown_, numberOfTouches());
    if (fingersDown_ > size_t(touchesRequired_))
        return fail();
    tapCount_ = touches.front()->tapCount();
}

void TapGestureRecognizer::touchesMoved(const Touches& touches, const Event& event) {
    GestureRecognizer::touchesMoved(touches, event);
    for (auto& [weak, start] : starts_) {
        auto touch = weak.lock();
        // Touches are held weakly, and an entry whose touch is gone is skipped.
        if (!touch)
            continue;
        gfx::Point now = touch->location(nullptr);
        // Measured straight from the landing point, not along the path, and exactly
        // allowableMovement still passes.
        if (std::hypot(now.x - start.x, now.y - start.y) > allowableMovement)
            return fail();
    }
}

void TapGestureRecognizer::touchesEnded(const Touches& touches, const Event& event) {
    GestureRecognizer::touchesEnded(touches, event);
    if (state() != State::possible || numberOfTouches() > 0)
        return;
    if (fingersDown_ == size_t(touchesRequired_) && tapCount_ == tapsRequired_)
        setState(recognized);
    else if (tapCount_ >= tapsRequired_ || fingersDown_ != size_t(touchesRequired_))
        fail();
    // Fewer taps than required: still possible, waiting for the next tap.
}

void TapGestureRecognizer::reset() {
    GestureRecognizer::reset();
    fingersDown_ = 0;
    tapCount_ = 0;
    starts_.clear();
}

} // namespace ui
