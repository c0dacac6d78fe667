/*
 * Hands each touch phase unchanged to the next responder, until an override handles it or the
 * chain ends and the touch is dropped.
 */
#include "platform/ui/Responder.h"

namespace ui {

const ClassInfo& Responder::staticClassInfo() {
    static const ClassInfo info("Responder", &Object::staticClassInfo());
    return info;
}

// Each phase travels separately: a class that overrides only this one still passes moves, ends and
// cancellations on.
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

} // namespace ui
