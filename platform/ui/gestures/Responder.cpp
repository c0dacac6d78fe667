/*
 * Passes unhandled touches, text and key commands along the nextResponder() chain and tracks which
 * responder has the keyboard focus. Input that reaches the end of the chain is dropped, and a key
 * command then returns false. The focus is one shared weak pointer, so it keeps no responder alive
 * and empties itself when its holder is destroyed, without the resign hook running.
 */
#include "platform/ui/gestures/Responder.h"

namespace ui {

namespace {
std::weak_ptr<Responder>& focused() {
    static std::weak_ptr<Responder> responder;
    return responder;
}
} // namespace

const ClassInfo& Responder::staticClassInfo() {
    static const ClassInfo info("Responder", &Object::staticClassInfo());
    return info;
}

void Responder::touchesBegan(const Touches& touches, const Event& event) {
    if (auto next = nextResponder())
        next->touchesBegan(touches, event);
}

void Responder::touchesMoved(const Touches& touches, const Event& event) {
    if (auto next = nextResponder())
        next->touchesMoved(touches, event);
}

void Responder::touchesEnded(const Touches& touches, const Event& event) {
    if (auto next = nextResponder())
        next->touchesEnded(touches, event);
}

void Responder::touchesCancelled(const Touches& touches, const Event& event) {
    if (auto next = nextResponder())
        next->touchesCancelled(touches, event);
}

bool Responder::becomeFirstResponder() {
    if (isFirstResponder())
        return true;
    if (!canBecomeFirstResponder())
        return false;
    // Asked only after this responder has agreed to take the focus, so a refusal above leaves the
    // current holder untouched. Its resign hook runs before didBecomeFirstResponder() here.
    if (auto current = focused().lock(); current && !current->resignFirstResponder())
        return false;
    focused() = std::static_pointer_cast<Responder>(shared_from_this());
    didBecomeFirstResponder();
    return true;
}

bool Responder::resignFirstResponder() {
    if (!isFirstResponder())
        return true;
    if (!canResignFirstResponder())
        return false;
    // Cleared before the hook, so isFirstResponder() is already false inside it.
    focused().reset();
    didResignFirstResponder();
    return true;
}

bool Responder::isFirstResponder() const { return focused().lock().get() == this; }

std::shared_ptr<Responder> Responder::firstResponder() { return focused().lock(); }

void Responder::insertText(const std::string& text) {
    if (auto next = nextResponder())
        next->insertText(text);
}

void Responder::deleteBackward() {
    if (auto next = nextResponder())
        next->deleteBackward();
}

bool Responder::performKeyCommand(const KeyCommand& command) {
    auto next = nextResponder();
    return next && next->performKeyCommand(command);
}

} // namespace ui
