#pragma once
// An animation between two values of one property. Of from, to and by, any two (or one) may be
// set: from and to; from and from + by; to - by and to; from and the property's own value; the
// property's own value and to (or own value + by).
#include "platform/ui/layers/Animation.h"

namespace ui {

class BasicAnimation : public PropertyAnimation {
public:
    explicit BasicAnimation(std::string keyPath) : PropertyAnimation(std::move(keyPath)) {}
    [[nodiscard]] static std::shared_ptr<BasicAnimation> make(std::string keyPath) {
        return std::make_shared<BasicAnimation>(std::move(keyPath));
    }

    Value fromValue;
    Value toValue;
    Value byValue;

    std::shared_ptr<Animation> copy() const override { return std::make_shared<BasicAnimation>(*this); }

protected:
    [[nodiscard]] std::optional<Value> valueAt(double fraction, const Value& current) const override;
};

} // namespace ui
