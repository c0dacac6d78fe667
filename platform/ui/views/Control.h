#pragma once
// A control: a view that tracks touches and sends actions for control events to its targets.
// Tracking follows the platform: a touch down highlights the control (touchDown); moving keeps it
// highlighted while the touch stays within 70 points of the bounds (touchDragInside/Outside, with
// Enter/Exit on crossing); lifting unhighlights it and sends touchUpInside or touchUpOutside. A
// disabled control takes touches but does nothing with them. Targets are held weakly.
#include "platform/ui/views/View.h"

#include <functional>
#include <string>
#include <vector>

namespace ui {

enum ControlEvents : unsigned {
    touchDown = 1u << 0,
    touchDownRepeat = 1u << 1,
    touchDragInside = 1u << 2,
    touchDragOutside = 1u << 3,
    touchDragEnter = 1u << 4,
    touchDragExit = 1u << 5,
    touchUpInside = 1u << 6,
    touchUpOutside = 1u << 7,
    touchCancel = 1u << 8,
    valueChanged = 1u << 12,
    primaryActionTriggered = 1u << 13,
    editingDidBegin = 1u << 16,
    editingChanged = 1u << 17,
    editingDidEnd = 1u << 18,
    editingDidEndOnExit = 1u << 19,
    allEvents = 0xFFFFFFFFu,
};

enum ControlState : unsigned {
    normal = 0,
    highlighted = 1u << 0,
    disabled = 1u << 1,
    selected = 1u << 2,
    focused = 1u << 3,
    application = 0x00FF0000u,
    reserved = 0xFF000000u,
};

class Control : public View {
public:
    explicit Control(const gfx::Rect& frame = {}) : View(frame) {}

    static const ClassInfo& staticClassInfo();
    const ClassInfo& classInfo() const override { return staticClassInfo(); }

    bool isEnabled() const { return enabled_; }
    virtual void setEnabled(bool enabled);
    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected);
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool highlighted);
    unsigned state() const;
    bool isTracking() const { return tracking_; }
    bool isTouchInside() const { return touchInside_; }

    // Calls target->perform(selector, this control) for the events; the target is held weakly.
    void addTarget(std::weak_ptr<Object> target, std::string selector, unsigned events);
    void removeTarget(const Object* target, const std::string& selector, unsigned events);
    void addAction(std::function<void(Control&)> action, unsigned events);
    void sendActions(unsigned events);
    // The selectors registered for a target and event (for scene files and tests).
    std::vector<std::string> actions(const Object* target, unsigned event) const;

    void touchesBegan(const Touches& touches, const Event& event) override;
    void touchesMoved(const Touches& touches, const Event& event) override;
    void touchesEnded(const Touches& touches, const Event& event) override;
    void touchesCancelled(const Touches& touches, const Event& event) override;

protected:
    // Called after the enabled, selected or highlighted state changed.
    virtual void stateDidChange() {}

private:
    struct Target {
        std::weak_ptr<Object> target;
        std::string selector;
        std::function<void(Control&)> action;
        unsigned events;
    };
    bool isNear(const Touch& touch) const;

    std::vector<Target> targets_;
    bool enabled_ = true;
    bool selected_ = false;
    bool highlighted_ = false;
    bool tracking_ = false;
    bool touchInside_ = false;
};

} // namespace ui
