#pragma once
// Gesture recognizers turn the touches of one sequence (from the first finger down to the last
// finger up) into a gesture: a tap, a pan, a pinch. A recognizer is attached to a view and sees
// every touch that starts on that view or one of its subviews, before the view itself does; the
// window delivers them (Window::sendTouches).
//
// States follow the platform. A discrete gesture (tap) goes from possible to ended (recognized)
// or failed; a continuous one (pan, pinch) goes possible -> began -> changed... -> ended or
// cancelled. Actions are sent on began, changed, ended and cancelled. Once a recognizer has begun
// or recognized, the other recognizers of the sequence that are still possible fail, unless
// either delegate lets the two recognize simultaneously; and when it cancels touches in its view
// (the default), the touched views get touchesCancelled and no further touches. After the
// sequence the window resets every recognizer to possible.
#include "platform/ui/objects/Object.h"
#include "platform/ui/gestures/Touch.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ui {

class GestureRecognizer;
class View;

class GestureRecognizerDelegate {
public:
    virtual ~GestureRecognizerDelegate() = default;
    // Asked when a recognizer is about to begin or recognize; false makes it fail.
    virtual bool gestureRecognizerShouldBegin(GestureRecognizer&) { return true; }
    virtual bool gestureRecognizerShouldRecognizeSimultaneously(GestureRecognizer&, GestureRecognizer&) {
        return false;
    }
};

class GestureRecognizer : public Object {
public:
    enum class State { possible, began, changed, ended, cancelled, failed };
    static constexpr State recognized = State::ended;

    // Sends `action` to `target` (held weakly) on every state change that reports.
    explicit GestureRecognizer(std::weak_ptr<Object> target = {}, std::string action = {});
    ~GestureRecognizer() override;

    static const ClassInfo& staticClassInfo();
    const ClassInfo& classInfo() const override { return staticClassInfo(); }

    void addTarget(std::weak_ptr<Object> target, std::string action);
    void addAction(std::function<void(GestureRecognizer&)> action);

    State state() const { return state_; }
    // The view it is attached to; nothing once that view has gone.
    std::shared_ptr<View> view() const;
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool cancelsTouchesInView() const { return cancelsTouchesInView_; }
    void setCancelsTouchesInView(bool cancels) { cancelsTouchesInView_ = cancels; }
    std::shared_ptr<GestureRecognizerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<GestureRecognizerDelegate> delegate) { delegate_ = std::move(delegate); }

    // Where the gesture is: the centroid of its touches, in a view's coordinates (the window's
    // for no view). After the touches have lifted, where they were last.
    virtual gfx::Point location(const View* in) const;
    size_t numberOfTouches() const { return touches_.size(); }

    // The window's side: touches of the sequence, and the reset after it.
    virtual void touchesBegan(const Touches& touches, const Event& event);
    virtual void touchesMoved(const Touches& touches, const Event& event);
    virtual void touchesEnded(const Touches& touches, const Event& event);
    virtual void touchesCancelled(const Touches& touches, const Event& event);
    virtual void reset();
    // Makes a recognizer that is still possible fail (another one has won the touches).
    void fail();
    // Whether the two may both recognize in one sequence: either delegate says so.
    virtual bool canRecognizeSimultaneously(GestureRecognizer& other);

protected:
    // Asked before beginning or recognizing; the delegate's answer unless a class knows better.
    virtual bool shouldBegin();
    // Moves to a state; reports it to the targets when it is one that reports. A recognizer that
    // asks to begin or recognize may be refused by its delegate and fail instead.
    void setState(State state);
    // The touches of the sequence that are still down.
    const Touches& touches() const { return touches_; }
    static gfx::Point centroid(const Touches& touches);

private:
    friend class View;
    void setView(View* view) { view_ = view; }

    struct Target {
        std::weak_ptr<Object> target;
        std::string action;
        std::function<void(GestureRecognizer&)> closure;
    };

    std::vector<Target> targets_;
    State state_ = State::possible;
    // The view clears this link when it goes (it owns the recognizer).
    View* view_ = nullptr;
    bool enabled_ = true;
    bool cancelsTouchesInView_ = true;
    std::weak_ptr<GestureRecognizerDelegate> delegate_;
    Touches touches_;
    gfx::Point lastLocation_;
};

} // namespace ui
