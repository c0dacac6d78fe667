#pragma once
// Something that can take touches: views, and the controllers that own them. A responder that
// does not handle a touch passes it to its next responder (a view's superview, or the
// controller that owns the view).
#include "platform/ui/Object.h"
#include "platform/ui/Touch.h"

namespace ui {

class Responder : public Object {
public:
    static const ClassInfo& staticClassInfo();
    const ClassInfo& classInfo() const override { return staticClassInfo(); }

    virtual std::shared_ptr<Responder> nextResponder() const { return nullptr; }

    virtual void touchesBegan(const Touches& touches, const Event& event);
    virtual void touchesMoved(const Touches& touches, const Event& event);
    virtual void touchesEnded(const Touches& touches, const Event& event);
    virtual void touchesCancelled(const Touches& touches, const Event& event);
};

} // namespace ui
