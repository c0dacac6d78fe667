/*
 * Scrolls by moving the origin of the view's own bounds, and zooms by scaling a view that the
 * delegate names. Gestures, the offset and zoom setters and a repeating timer all end in moveTo()
 * or applyZoom(), which clamp the offset to offsetRange() and tell the delegate. motion_ describes
 * the one motion under way, an eased animation or a deceleration, and step() advances it on each
 * tick. A gesture that begins, and a new offset or zoom set from code, first call stopMotion(), so
 * that two sources do not move the content at once.
 */
#include "platform/ui/views/ScrollView.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/Timer.h"
#include "platform/ui/layers/MediaTimingFunction.h"
#include "platform/ui/gestures/PanGestureRecognizer.h"
#include "platform/ui/gestures/PinchGestureRecognizer.h"

#include <cmath>

namespace ui {

// The scroll view's own recognizers: the pan begins only when there is something to scroll, and
// the pan and the pinch may run together.
class ScrollView::Pan : public PanGestureRecognizer {
protected:
    bool shouldBegin() override {
        auto scroll = std::static_pointer_cast<ScrollView>(view());
        return scroll && scroll->scrollEnabled_ && scroll->canScroll() && PanGestureRecognizer::shouldBegin();
    }
    // Two recognizers on this same view may run together, so the fingers can drag while they
    // pinch.
    bool canRecognizeSimultaneously(GestureRecognizer& other) override {
        return other.view() == view() || PanGestureRecognizer::canRecognizeSimultaneously(other);
    }
};

class ScrollView::Pinch : public PinchGestureRecognizer {
protected:
    bool shouldBegin() override {
        auto scroll = std::static_pointer_cast<ScrollView>(view());
        // Equal limits leave no room to zoom, so the pinch does not begin.
        return scroll && scroll->zoomingView() && scroll->minimumZoomScale_ < scroll->maximumZoomScale_
            && PinchGestureRecognizer::shouldBegin();
    }
    bool canRecognizeSimultaneously(GestureRecognizer& other) override {
        return other.view() == view() || PinchGestureRecognizer::canRecognizeSimultaneously(other);
    }
};

const ClassInfo& ScrollView::staticClassInfo() {
    static const ClassInfo info = [] {
        ClassInfo c("ScrollView", &View::staticClassInfo());
        c.property<ScrollView>("contentSize", &ScrollView::contentSize, &ScrollView::setContentSize)
            .property<ScrollView>("contentOffset", &ScrollView::contentOffset,
                                  [](ScrollView& s, gfx::Point p) { s.setContentOffset(p); })
            .property<ScrollView>("zoomScale", &ScrollView::zoomScale,
                                  [](ScrollView& s, double z) { s.setZoomScale(z); })
            .property<ScrollView>("minimumZoomScale", &ScrollView::minimumZoomScale, &ScrollView::setMinimumZoomScale)
            .property<ScrollView>("maximumZoomScale", &ScrollView::maximumZoomScale, &ScrollView::setMaximumZoomScale)
            .property<ScrollView>("scrollEnabled", &ScrollView::isScrollEnabled, &ScrollView::setScrollEnabled)
            .property<ScrollView>("bounces", &ScrollView::bounces, &ScrollView::setBounces)
            .property<ScrollView>("bouncesZoom", &ScrollView::bouncesZoom, &ScrollView::setBouncesZoom)
            .property<ScrollView>("decelerationRate", &ScrollView::decelerationRate, &ScrollView::setDecelerationRate)
            .property<ScrollView>("showsHorizontalScrollIndicator", &ScrollView::showsHorizontalScrollIndicator,
                                  &ScrollView::setShowsHorizontalScrollIndicator)
            .property<ScrollView>("showsVerticalScrollIndicator", &ScrollView::showsVerticalScrollIndicator,
                                  &ScrollView::setShowsVerticalScrollIndicator);
        return c;
    }();
    return info;
}

ScrollView::ScrollView(const gfx::Rect& frame)
    : View(frame), pan_(std::make_shared<Pan>()), pinch_(std::make_shared<Pinch>()) {
    setClipsToBounds(true);
    // The actions find this view through the recognizer, which forgets it when it goes.
    pan_->addAction([](GestureRecognizer& r) {
        if (auto scroll = std::static_pointer_cast<ScrollView>(r.view()))
            scroll->handlePan();
    });
    pinch_->addAction([](GestureRecognizer& r) {
        if (auto scroll = std::static_pointer_cast<ScrollView>(r.view()))
            scroll->handlePinch();
    });
    addGestureRecognizer(pan_);
    addGestureRecognizer(pinch_);
}

// The timer repeats until it is invalidated, so it must be stopped here.
ScrollView::~ScrollView() {
    if (timer_)
        timer_->invalidate();
}

// Without a delegate there is nothing to zoom, and the zoom calls do nothing.
std::shared_ptr<View> ScrollView::zoomingView() {
    auto d = delegate();
    return d ? d->viewForZooming(*this) : nullptr;
}

// The origin is the smallest offset and the size is the distance that can be scrolled. Content
// 1000 high in a view 600 high with insets of 20 above and 30 below runs from -20 to 430, so the
// height is 450. Content 300 high would end at -270; std::max lifts that to -20, which leaves no
// distance and keeps the range valid for std::clamp.
gfx::Rect ScrollView::offsetRange() const {
    gfx::Size size = bounds().size;
    double minX = -contentInset_.left, minY = -contentInset_.top;
    double maxX = std::max(minX, contentSize_.width + contentInset_.right - size.width);
    double maxY = std::max(minY, contentSize_.height + contentInset_.bottom - size.height);
    return {minX, minY, maxX - minX, maxY - minY};
}

bool ScrollView::canScroll() const {
    gfx::Rect range = offsetRange();
    return range.size.width > 0 || range.size.height > 0;
}

gfx::Point ScrollView::clamped(gfx::Point offset) const {
    gfx::Rect range = offsetRange();
    return {std::clamp(offset.x, range.minX(), range.maxX()), std::clamp(offset.y, range.minY(), range.maxY())};
}

// The single step for plain scrolling. An offset that does not change after clamping returns
// early, so the delegate hears only of real moves.
void ScrollView::moveTo(gfx::Point offset) {
    offset = clamped(offset);
    if (offset == contentOffset())
        return;
    // Calls the base class directly, as this class's setBounds() would come back here through
    // keepOffsetInRange().
    View::setBounds({offset, bounds().size});
    if (auto d = delegate())
        d->scrollViewDidScroll(*this);
}

void ScrollView::keepOffsetInRange() { moveTo(contentOffset()); }

void ScrollView::setContentSize(gfx::Size size) {
    if (size == contentSize_)
        return;
    contentSize_ = size;
    keepOffsetInRange();
}

void ScrollView::setContentInset(const gfx::EdgeInsets& inset) {
    if (inset == contentInset_)
        return;
    contentInset_ = inset;
    keepOffsetInRange();
}

void ScrollView::setFrame(const gfx::Rect& frame) {
    // A new size changes the range, so an offset that was valid may now lie outside it.
    View::setFrame(frame);
    keepOffsetInRange();
}

void ScrollView::setBounds(const gfx::Rect& bounds) {
    View::setBounds({clamped(bounds.origin), bounds.size});
    // The clamp above still used the old size. A view at offset 600 over content 1000 high that
    // grows from 400 to 600 has to move back to 400.
    keepOffsetInRange();
}

void ScrollView::setContentOffset(gfx::Point offset, bool animated) {
    stopMotion();
    if (animated)
        return animate(zoomScale_, clamped(offset), false);
    moveTo(offset);
}

// Sets scale, content size and offset as one step. The scale is taken as given, so callers clamp
// it first.
void ScrollView::applyZoom(double scale, gfx::Point offset) {
    auto view = zoomingView();
    if (!view)
        return;
    zoomScale_ = scale;
    // The bounds are not affected by the transform, so this is the unscaled size.
    gfx::Size size = view->bounds().size;
    view->setTransform(gfx::AffineTransform::scale(scale, scale));
    gfx::Point anchor = view->layer()->anchorPoint();
    // Keeps the scaled view's top left corner at the content's origin. With the anchor at 0.5,
    // size 200 x 100 and scale 2, the centre is (200, 100) and the content 400 x 200.
    view->setCenter({anchor.x * size.width * scale, anchor.y * size.height * scale});
    contentSize_ = {size.width * scale, size.height * scale};
    gfx::Point before = contentOffset();
    // Has to follow the new content size, since the range depends on it.
    offset = clamped(offset);
    if (offset != before) {
        View::setBounds({offset, bounds().size});
        if (auto d = delegate())
            d->scrollViewDidScroll(*this);
    }
    if (auto d = delegate())
        d->scrollViewDidZoom(*this);
}

void ScrollView::setZoomScale(double scale, bool animated) {
    auto view = zoomingView();
    if (!view)
        return;
    // std::clamp needs its upper limit to be no lower than its lower one; if the maximum is below
    // the minimum, the minimum wins.
    scale = std::clamp(scale, minimumZoomScale_, std::max(minimumZoomScale_, maximumZoomScale_));
    stopMotion();
    if (scale == zoomScale_)
        return;
    // Zoom about the middle of what is shown.
    gfx::Size size = bounds().size;
    gfx::Point middle{contentOffset().x + size.width / 2, contentOffset().y + size.height / 2};
    // A point in the zoomed view's own coordinates does not depend on the scale. At scale 1 in a
    // view 100 wide with offset 50, the middle is 100; at scale 2 it lies at 200, so the offset
    // becomes 200 - 50 = 150.
    gfx::Point inView = view->convertFrom(middle, this);
    gfx::Point offset{inView.x * scale - size.width / 2, inView.y * scale - size.height / 2};
    if (animated)
        return animate(scale, offset, true);
    applyZoom(scale, offset);
}

// The rectangle is in the zoomed view's unscaled coordinates.
void ScrollView::zoom(const gfx::Rect& rect, bool animated) {
    auto view = zoomingView();
    if (!view || rect.width() <= 0 || rect.height() <= 0)
        return;
    gfx::Size size = bounds().size;
    // The smaller ratio shows the whole rectangle: 100 x 100 in a view of 300 x 600 gives 3, not
    // 6. With its middle at (100, 100) the offset is then (150, 0).
    double scale = std::min(size.width / rect.width(), size.height / rect.height());
    scale = std::clamp(scale, minimumZoomScale_, std::max(minimumZoomScale_, maximumZoomScale_));
    gfx::Point offset{rect.midX() * scale - size.width / 2, rect.midY() * scale - size.height / 2};
    stopMotion();
    if (animated)
        return animate(scale, offset, true);
    applyZoom(scale, offset);
}

void ScrollView::animate(double toScale, gfx::Point toOffset, bool zooms) {
    double now = foundation::Clock::now();
    // The offset is not clamped for a zoom, because the range changes with the scale; applyZoom()
    // clamps it at each step.
    motion_ = {Motion::Kind::animation, zooms, now, now, zoomScale_, toScale, contentOffset(), toOffset, {}};
    startTimer();
}

void ScrollView::startTimer() {
    // The weak pointer keeps the timer from holding the view alive. shared_from_this() needs a
    // view already owned by a shared_ptr, so no motion can start in the constructor.
    std::weak_ptr<ScrollView> weak = std::static_pointer_cast<ScrollView>(shared_from_this());
    timer_ = foundation::Timer::scheduled(1.0 / 60, true, [weak](foundation::Timer&) {
        if (auto self = weak.lock())
            self->step();
    });
}

// Ends the motion where it stands. An animation cut short ends without a call to the delegate;
// step() reports those that run out.
void ScrollView::stopMotion() {
    if (timer_)
        timer_->invalidate();
    timer_.reset();
    // The state is cleared before the delegate is told, so a delegate that scrolls from that call
    // does not get it a second time.
    bool wasDecelerating = decelerating_;
    motion_.kind = Motion::Kind::none;
    decelerating_ = false;
    if (wasDecelerating)
        if (auto d = delegate())
            d->scrollViewDidEndDecelerating(*this);
}

void ScrollView::step() {
    double now = foundation::Clock::now();
    if (motion_.kind == Motion::Kind::animation) {
        // Progress comes from the clock, not from counting ticks, so a late tick skips ahead
        // instead of lengthening the animation.
        double t = std::min(1.0, (now - motion_.startTime) / animationDuration);
        double f = MediaTimingFunction::named(MediaTimingFunction::Name::easeInEaseOut).evaluate(t);
        gfx::Point offset{motion_.fromOffset.x + (motion_.toOffset.x - motion_.fromOffset.x) * f,
                          motion_.fromOffset.y + (motion_.toOffset.y - motion_.fromOffset.y) * f};
        if (motion_.zooms)
            applyZoom(motion_.fromScale + (motion_.toScale - motion_.fromScale) * f, offset);
        else
            moveTo(offset);
        if (t < 1)
            return;
        bool zooms = motion_.zooms;
        // Stopped before the delegate is told, so that a new animation started in that call is not
        // cancelled here.
        stopMotion();
        auto d = delegate();
        if (d && zooms)
            d->scrollViewDidEndZooming(*this, zoomingView().get(), zoomScale_);
        else if (d)
            d->scrollViewDidEndScrollingAnimation(*this);
    } else if (motion_.kind == Motion::Kind::deceleration) {
        double dt = now - motion_.lastTime;
        motion_.lastTime = now;
        // The rate applies per millisecond: 0.998 over 16 ms keeps about 0.97 of the speed. Using
        // the real elapsed time makes the slowing independent of the tick rate.
        double keep = std::pow(decelerationRate_, dt * 1000);
        motion_.velocity = {motion_.velocity.x * keep, motion_.velocity.y * keep};
        gfx::Point wanted{contentOffset().x + motion_.velocity.x * dt, contentOffset().y + motion_.velocity.y * dt};
        gfx::Point reached = clamped(wanted);
        // An axis that reached its edge stops, while the other runs on.
        if (reached.x != wanted.x)
            motion_.velocity.x = 0;
        if (reached.y != wanted.y)
            motion_.velocity.y = 0;
        moveTo(reached);
        // Below 10 points per second the motion counts as finished; otherwise it would only fade
        // and the timer would keep running.
        if (std::hypot(motion_.velocity.x, motion_.velocity.y) < 10)
            stopMotion();
    }
}

void ScrollView::handlePan() {
    using State = GestureRecognizer::State;
    switch (pan_->state()) {
    case State::began:
        stopMotion();
        dragging_ = true;
        dragStartOffset_ = contentOffset();
        if (auto d = delegate())
            d->scrollViewWillBeginDragging(*this);
        // Applies the movement that made the pan begin at once.
        [[fallthrough]];
    case State::changed: {
        gfx::Point t = pan_->translation(this);
        // Content follows the finger, so the offset moves the other way: start 100 with a
        // translation of -30 gives 130. Counting from the start of the drag means that a finger
        // gone past the edge must come back that far before the content moves again.
        moveTo({dragStartOffset_.x - t.x, dragStartOffset_.y - t.y});
        break;
    }
    case State::ended: {
        dragging_ = false;
        gfx::Point v = pan_->velocity(this);
        // Too slow a release, such as (5, 5) with a speed of about 7, stops at once. During a
        // pinch a deceleration would compete with it for the offset.
        bool decelerate = std::hypot(v.x, v.y) >= 10 && !zooming_;
        if (auto d = delegate())
            d->scrollViewDidEndDragging(*this, decelerate);
        if (decelerate) {
            double now = foundation::Clock::now();
            // The velocity is negated for the same reason as the translation.
            motion_ = {Motion::Kind::deceleration, false, now, now, zoomScale_, zoomScale_, {}, {}, {-v.x, -v.y}};
            decelerating_ = true;
            startTimer();
        }
        break;
    }
    default: dragging_ = false; break;
    }
}

void ScrollView::handlePinch() {
    using State = GestureRecognizer::State;
    auto view = zoomingView();
    if (!view)
        return;
    switch (pinch_->state()) {
    case State::began:
        stopMotion();
        zooming_ = true;
        pinchStartScale_ = zoomScale_;
        // Taken in the zoomed view's unscaled coordinates, so it stays valid while the scale
        // changes.
        pinchAnchor_ = pinch_->location(view.get());
        if (auto d = delegate())
            d->scrollViewWillBeginZooming(*this, view.get());
        [[fallthrough]];
    case State::changed: {
        // The recognizer's scale multiplies the scale at the start of the pinch: 1.5 at the start
        // and fingers spread to 2 ask for 3 before clamping.
        double scale = std::clamp(pinchStartScale_ * pinch_->scale(), minimumZoomScale_,
                                  std::max(minimumZoomScale_, maximumZoomScale_));
        // Keep the content point that was under the fingers under them.
        gfx::Point fingers = pinch_->location(this);
        gfx::Point visible{fingers.x - contentOffset().x, fingers.y - contentOffset().y};
        // With the anchor at 100, scale 2 and the fingers 60 from the left edge, the offset is 200
        // - 60 = 140.
        applyZoom(scale, {pinchAnchor_.x * scale - visible.x, pinchAnchor_.y * scale - visible.y});
        break;
    }
    case State::ended:
    // A cancelled pinch keeps the scale it reached and ends like a finished one.
    case State::cancelled:
        zooming_ = false;
        if (auto d = delegate())
            d->scrollViewDidEndZooming(*this, view.get(), zoomScale_);
        break;
    default: break;
    }
}

} // namespace ui
