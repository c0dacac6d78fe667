/*
 * Ties a width or height constraint to a view. Activation adds the constraint to the view's own
 * list and deactivation removes it, while a changed constant only asks for a new layout. The view
 * is held weakly, so a constraint does not keep its view alive, and the calls do nothing to a view
 * that is gone.
 */
#include "platform/ui/LayoutConstraint.h"

#include "platform/ui/View.h"

namespace ui {

// Describes the properties that can be set by name. The setters for firstItem and firstAttribute
// each pass the other's current value along, so the two can arrive in either order.
const ClassInfo& LayoutConstraint::staticClassInfo() {
    static const ClassInfo info = [] {
        static const EnumNames<Attribute> attributes = {{Attribute::width, "width"}, {Attribute::height, "height"}};
        ClassInfo c("LayoutConstraint", &Object::staticClassInfo());
        c.property<LayoutConstraint>("constant", &LayoutConstraint::constant, &LayoutConstraint::setConstant)
            .property<LayoutConstraint>("active", &LayoutConstraint::isActive, &LayoutConstraint::setActive)
            .property<LayoutConstraint>("identifier", &LayoutConstraint::identifier, &LayoutConstraint::setIdentifier)
            .enumProperty<LayoutConstraint>("firstAttribute", attributes, &LayoutConstraint::firstAttribute,
                                            [](LayoutConstraint& c, Attribute a) { c.setFirstItem(c.item_, a); })
            .property<LayoutConstraint>("firstItem", &LayoutConstraint::firstItem,
                                        [](LayoutConstraint& c, std::shared_ptr<View> v) { c.setFirstItem(v, c.attribute_); });
        return c;
    }();
    return info;
}

void LayoutConstraint::setFirstItem(std::weak_ptr<View> item, Attribute attribute) {
    bool wasActive = active_;
    // Must come before item_ changes: setActive() finds the view through item_, so the old view
    // would otherwise keep the constraint. For an inactive constraint both setActive() calls
    // return at once.
    setActive(false);
    item_ = std::move(item);
    attribute_ = attribute;
    setActive(wasActive);
}

void LayoutConstraint::setConstant(double constant) {
    if (constant_ == constant)
        return;
    constant_ = constant;
    if (active_)
        relayout();
}

void LayoutConstraint::setActive(bool active) {
    if (active_ == active)
        return;
    // Recorded even when there is no view yet. If "active" is set before "firstItem",
    // setFirstItem() later sees wasActive as true and adds the constraint to the new view.
    active_ = active;
    auto view = item_.lock();
    if (!view)
        return;
    // The view is handed shared ownership, so a constraint has to be owned by a shared_ptr before
    // it is activated.
    auto self = std::static_pointer_cast<LayoutConstraint>(weak_from_this().lock());
    if (active && self)
        view->addConstraint(self);
    else
        view->removeConstraint(this);
}

// Marks the superview as well, because its layout pass is what applies the size; a view at the top
// has only itself to mark.
void LayoutConstraint::relayout() const {
    if (auto view = item_.lock()) {
        view->setNeedsLayout();
        if (auto parent = view->superview())
            parent->setNeedsLayout();
    }
}

// Null entries are skipped, and constraints that are already active are left as they are.
void LayoutConstraint::activate(const std::vector<std::shared_ptr<LayoutConstraint>>& constraints) {
    for (auto& c : constraints)
        if (c)
            c->setActive(true);
}

void LayoutConstraint::deactivate(const std::vector<std::shared_ptr<LayoutConstraint>>& constraints) {
    for (auto& c : constraints)
        if (c)
            c->setActive(false);
}

} // namespace ui
