/*
 * Collects the touches that are down, keeps the gesture's state and reports its changes to the
 * targets. Concrete recognizers extend the touch handlers here, which maintain touches_ and
 * lastLocation_, and then pass their verdict to setState(). Actions are sent from setState()
 * alone; fail() and reset() write state_ directly and so stay silent. Object targets and the
 * delegate are held weakly, and a shared_ptr must own the recognizer by the time it reports.
 */
#include "platform/ui/gestures/GestureRecognizer.h"

#include "platform/ui/views/View.h"

#include <algorithm>

namespace ui {

const ClassInfo& GestureRecognizer::staticClassInfo() {
    static const ClassInfo info = [] {
        ClassInfo c("GestureRecognizer", &Object::staticClassInfo());
        c.property<GestureRecognizer>("enabled", &GestureRecognizer::isEnabled, &GestureRecognizer::setEnabled)
            .property<GestureRecognizer>("cancelsTouchesInView", &GestureRecognizer::cancelsTouchesInView,
                                         &GestureRecognizer::setCancelsTouchesInView);
        return c;
    }();
    return info;
}

GestureRecognizer::GestureRecognizer(std::weak_ptr<Object> target, std::string action) {
    if (!action.empty())
        addTarget(std::move(target), std::move(action));
}

GestureRecognizer::~GestureRecognizer() = default;

void GestureRecognizer::addTarget(std::weak_ptr<Object> target, std::string action) {
    targets_.push_back({std::move(target), std::move(action), nullptr});
}

void GestureRecognizer::addAction(std::function<void(GestureRecognizer&)> action) {
    targets_.push_back({{}, {}, std::move(action)});
}

std::shared_ptr<View> GestureRecognizer::view() const {
    // view_ is a raw pointer, so an owning one is obtained here; while the view is being destroyed
    // its weak reference has already expired and the result is null.
    return view_ ? std::static_pointer_cast<View>(view_->weak_from_this().lock()) : nullptr;
}

void GestureRecognizer::setEnabled(bool enabled) {
    if (enabled_ == enabled)
        return;
    // Stored before setState() so that actions sent for the cancellation already see the
    // recognizer disabled.
    enabled_ = enabled;
    if (!enabled && (state_ == State::began || state_ == State::changed))
        setState(State::cancelled);
}

gfx::Point GestureRecognizer::centroid(const Touches& touches) {
    gfx::Point sum;
    for (auto& touch : touches) {
        gfx::Point p = touch->location(nullptr);
        sum.x += p.x, sum.y += p.y;
    }
    // An empty list divides by 1 instead of 0, which avoids NaN. Touches at (10, 20) and (30, 40)
    // sum to (40, 60) and give (20, 30).
    double n = touches.empty() ? 1 : double(touches.size());
    return {sum.x / n, sum.y / n};
}

gfx::Point GestureRecognizer::location(const View* in) const {
    gfx::Point inWindow = touches_.empty() ? lastLocation_ : centroid(touches_);
    return in ? in->convertFrom(inWindow, nullptr) : inWindow;
}

void GestureRecognizer::touchesBegan(const Touches& touches, const Event&) {
    for (auto& touch : touches)
        if (std::find(touches_.begin(), touches_.end(), touch) == touches_.end())
            touches_.push_back(touch);
    lastLocation_ = centroid(touches_);
}

void GestureRecognizer::touchesMoved(const Touches&, const Event&) { lastLocation_ = centroid(touches_); }

void GestureRecognizer::touchesEnded(const Touches& touches, const Event&) {
    // Taken before the lifted touches are erased, so location() still has a point to answer with
    // once touches_ is empty.
    lastLocation_ = centroid(touches_);
    std::erase_if(touches_, [&](auto& t) { return std::find(touches.begin(), touches.end(), t) != touches.end(); });
}

void GestureRecognizer::touchesCancelled(const Touches& touches, const Event& event) {
    touchesEnded(touches, event);
    if (state_ == State::began || state_ == State::changed)
        setState(State::cancelled);
    else if (state_ == State::possible)
        setState(State::failed);
}

void GestureRecognizer::reset() {
    state_ = State::possible;
    touches_.clear();
}

void GestureRecognizer::fail() {
    if (state_ == State::possible)
        state_ = State::failed;
}

bool GestureRecognizer::canRecognizeSimultaneously(GestureRecognizer& other) {
    auto mine = delegate();
    auto theirs = other.delegate();
    // Each delegate receives its own recognizer as the first argument; theirs is asked only if
    // mine is absent or says no.
    return (mine && mine->gestureRecognizerShouldRecognizeSimultaneously(*this, other))
        || (theirs && theirs->gestureRecognizerShouldRecognizeSimultaneously(other, *this));
}

bool GestureRecognizer::shouldBegin() {
    auto d = delegate();
    return !d || d->gestureRecognizerShouldBegin(*this);
}

void GestureRecognizer::setState(State state) {
    // shouldBegin() is consulted only on leaving possible: a pan's began can be refused, its later
    // ended cannot.
    if ((state == State::began || state == State::ended) && state_ == State::possible && !shouldBegin()) {
        state_ = State::failed;
        return;
    }
    state_ = state;
    if (state == State::possible || state == State::failed)
        return;
    // Throws std::bad_weak_ptr if no shared_ptr owns the recognizer; otherwise self keeps it alive
    // until the loop is done.
    auto self = std::static_pointer_cast<GestureRecognizer>(shared_from_this());
    auto list = targets_; // an action may add targets or drop the recognizer
    for (Target& t : list) {
        if (t.closure)
            t.closure(*self);
        else if (auto target = t.target.lock())
            target->perform(t.action, self);
    }
}

} // namespace ui
