#pragma once
// A view's width or height as an anchor that makes constraints (not yet active).
#include "platform/ui/views/LayoutConstraint.h"

namespace ui {

class LayoutDimension {
public:
    LayoutDimension(std::weak_ptr<View> view, LayoutConstraint::Attribute attribute)
        : view_(std::move(view)), attribute_(attribute) {}

    std::shared_ptr<LayoutConstraint> constraint(double equalToConstant) const {
        return std::make_shared<LayoutConstraint>(view_, attribute_, equalToConstant);
    }

private:
    std::weak_ptr<View> view_;
    LayoutConstraint::Attribute attribute_;
};

} // namespace ui
