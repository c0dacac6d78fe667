#pragma once
// Something that can take touches and keys: views, and the controllers that own them. A
// responder that does not handle a touch or a key command passes it to its next responder (a
// view's superview, or the controller that owns the view).
//
// Keyboard focus: one responder at a time is the first responder, and the desktop window sends it
// what the user types. Text arrives whole through insertText() (UTF-8, already composed by the
// desktop's input method, so one call may carry several characters); Backspace arrives as
// deleteBackward(); the other editing keys and the clipboard shortcuts (ctrl + C, X, V, A, Z) arrive
// as key commands through performKeyCommand(). A text control overrides canBecomeFirstResponder()
// to answer true, and the three entry points; it reads and writes the clipboard through
// ui::Pasteboard::general(). Main thread only.
#include "platform/ui/objects/Object.h"
#include "platform/ui/gestures/Touch.h"

#include <string>

namespace ui {

// The editing keys and shortcuts a first responder may handle, with whether Shift was held
// (Shift with an arrow extends a selection).
struct KeyCommand {
    enum class Key {
        left,
        right,
        up,
        down,
        home,
        end,
        deleteForward,
        enter,
        tab,
        escape,
        copy,
        cut,
        paste,
        selectAll,
        undo
    };
    Key key = Key::enter;
    bool shift = false;
};

class Responder : public Object {
public:
    static const ClassInfo& staticClassInfo();
    const ClassInfo& classInfo() const override { return staticClassInfo(); }

    virtual std::shared_ptr<Responder> nextResponder() const { return nullptr; }

    virtual void touchesBegan(const Touches& touches, const Event& event);
    virtual void touchesMoved(const Touches& touches, const Event& event);
    virtual void touchesEnded(const Touches& touches, const Event& event);
    virtual void touchesCancelled(const Touches& touches, const Event& event);

    // Focus.
    virtual bool canBecomeFirstResponder() const { return false; }
    virtual bool canResignFirstResponder() const { return true; }
    // Takes the focus from the current first responder (which must let it go); false when this
    // responder cannot take it. didBecomeFirstResponder() / didResignFirstResponder() follow.
    bool becomeFirstResponder();
    bool resignFirstResponder();
    bool isFirstResponder() const;
    // The responder that has the focus, if any.
    static std::shared_ptr<Responder> firstResponder();

    // Typing, delivered to the first responder.
    virtual void insertText(const std::string& text);
    virtual void deleteBackward();
    // True when handled; by default passed to the next responder.
    virtual bool performKeyCommand(const KeyCommand& command);

protected:
    virtual void didBecomeFirstResponder() {}
    virtual void didResignFirstResponder() {}
};

} // namespace ui
