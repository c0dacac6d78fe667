/*
 * Turns touches into control events and delivers them to registered targets and closures. The
 * touch handlers share a tracking flag set by touchesBegan: without it, moves, ends and cancels
 * are ignored. Each handler updates the flags and highlight before calling sendActions, so an
 * action sees the control's new state. State setters report through stateDidChange, which
 * subclasses override to refresh themselves.
 */
#include "platform/ui/views/Control.h"

namespace ui {

const ClassInfo& Control::staticClassInfo() {
    static const ClassInfo info = [] {
        ClassInfo c("Control", &View::staticClassInfo());
        c.property<Control>("enabled", &Control::isEnabled, &Control::setEnabled)
            .property<Control>("selected", &Control::isSelected, &Control::setSelected)
            .property<Control>("highlighted", &Control::isHighlighted, &Control::setHighlighted);
        return c;
    }();
    return info;
}

void Control::setEnabled(bool enabled) {
    // Setting the same value again returns early, so stateDidChange runs only on a real change;
    // the other two setters do likewise.
    if (enabled_ == enabled)
        return;
    enabled_ = enabled;
    stateDidChange();
}

void Control::setSelected(bool selected) {
    if (selected_ == selected)
        return;
    selected_ = selected;
    stateDidChange();
}

void Control::setHighlighted(bool highlighted) {
    if (highlighted_ == highlighted)
        return;
    highlighted_ = highlighted;
    stateDidChange();
}

// Combines the flags into one mask: disabled and selected give 2 | 4 = 6, and none gives normal,
// 0.
unsigned Control::state() const {
    return (highlighted_ ? highlighted : 0u) | (enabled_ ? 0u : disabled) | (selected_ ? selected : 0u);
}

void Control::addTarget(std::weak_ptr<Object> target, std::string selector, unsigned events) {
    for (Target& t : targets_) {
        // The same target and selector share one entry, so one send calls them once: adding
        // touchDown (1) and then touchUpInside (64) leaves a single entry with 65.
        if (!t.action && t.target.lock() == target.lock() && t.selector == selector) {
            t.events |= events;
            return;
        }
    }
    targets_.push_back({std::move(target), std::move(selector), nullptr, events});
}

// A null target or an empty selector matches any. Only the given event bits are cleared, and an
// entry goes once none remain: 65 less touchDown stays as 64. Closures added by addAction are not
// removed here.
void Control::removeTarget(const Object* target, const std::string& selector, unsigned events) {
    for (Target& t : targets_)
        if (!t.action && (!target || t.target.lock().get() == target) && (selector.empty() || t.selector == selector))
            t.events &= ~events;
    std::erase_if(targets_, [](const Target& t) { return t.events == 0; });
}

void Control::addAction(std::function<void(Control&)> action, unsigned events) {
    targets_.push_back({{}, {}, std::move(action), events});
}

void Control::sendActions(unsigned events) {
    auto self = weak_from_this().lock(); // the sender; none for a control not held by a shared pointer
    // Iterating over the copy means a target added by an action waits for the next send, and one
    // removed is still called in this one.
    auto list = targets_;                // an action may change the targets
    for (Target& t : list) {
        if (!(t.events & events))
            continue;
        if (t.action) {
            t.action(*this);
        } else if (auto target = t.target.lock()) {
            target->perform(t.selector, self);
        }
    }
}

std::vector<std::string> Control::actions(const Object* target, unsigned event) const {
    std::vector<std::string> selectors;
    for (const Target& t : targets_)
        if (!t.action && t.target.lock().get() == target && (t.events & event))
            selectors.push_back(t.selector);
    return selectors;
}

// The negative inset grows the bounds: a control 100 wide starting at 0 accepts x from about -70
// to 170.
bool Control::isNear(const Touch& touch) const {
    // The platform keeps a control highlighted while the finger stays close to it.
    return bounds().insetBy(-70, -70).contains(touch.location(this));
}

void Control::touchesBegan(const Touches& touches, const Event&) {
    if (!enabled_ || touches.empty())
        return;
    tracking_ = true;
    touchInside_ = true;
    setHighlighted(true);
    sendActions(touchDown | (touches.front()->tapCount() > 1 ? touchDownRepeat : 0u));
}

void Control::touchesMoved(const Touches& touches, const Event&) {
    if (!tracking_ || touches.empty())
        return;
    bool inside = isNear(*touches.front());
    unsigned events = inside ? touchDragInside : touchDragOutside;
    // Compared before touchInside_ is overwritten, since a crossing shows only against the
    // previous value. Leaving sends touchDragOutside and touchDragExit in one mask, so an entry
    // registered for both is called once.
    if (inside != touchInside_)
        events |= inside ? touchDragEnter : touchDragExit;
    touchInside_ = inside;
    setHighlighted(inside);
    sendActions(events);
}

void Control::touchesEnded(const Touches& touches, const Event&) {
    if (!tracking_ || touches.empty())
        return;
    bool inside = isNear(*touches.front());
    tracking_ = false;
    touchInside_ = false;
    setHighlighted(false);
    sendActions(inside ? touchUpInside | primaryActionTriggered : touchUpOutside);
}

// Unlike the other handlers, this one does not look at the touches, so an empty set still ends
// tracking.
void Control::touchesCancelled(const Touches&, const Event&) {
    if (!tracking_)
        return;
    tracking_ = false;
    touchInside_ = false;
    setHighlighted(false);
    sendActions(touchCancel);
}

} // namespace ui
