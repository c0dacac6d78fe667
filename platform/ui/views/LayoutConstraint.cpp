/*
 * Computes the value a constraint gives to one attribute of a view, and gets the views laid out
 * again when the constraint changes. setActive() enters the constraint in its first item's list or
 * takes it out; while it is active, the setters of the second item, its attribute, the multiplier
 * and the constant call relayout(). resolvedValue() stores nothing and works from the frames and
 * bounds as they are at the call. Both items are held weakly, so a constraint keeps no view alive
 * and each use has to lock the pointer first.
 */
#include "platform/ui/views/LayoutConstraint.h"

#include "platform/ui/views/View.h"

namespace ui {

const EnumNames<LayoutConstraint::Attribute>& LayoutConstraint::attributeNames() {
    static const EnumNames<Attribute> names = {
        {Attribute::width, "width"},     {Attribute::height, "height"},     {Attribute::left, "left"},
        {Attribute::right, "right"},     {Attribute::top, "top"},           {Attribute::bottom, "bottom"},
        {Attribute::leading, "leading"}, {Attribute::trailing, "trailing"}, {Attribute::centerX, "centerX"},
        {Attribute::centerY, "centerY"},
    };
    return names;
}

const ClassInfo& LayoutConstraint::staticClassInfo() {
    static const ClassInfo info = [] {
        const EnumNames<Attribute>& attributes = attributeNames();
        ClassInfo c("LayoutConstraint", &Object::staticClassInfo());
        // The item and the attribute are separate properties but share one setter, so each lambda
        // passes the other half on unchanged.
        c.property<LayoutConstraint>("constant", &LayoutConstraint::constant, &LayoutConstraint::setConstant)
            .property<LayoutConstraint>("active", &LayoutConstraint::isActive, &LayoutConstraint::setActive)
            .property<LayoutConstraint>("identifier", &LayoutConstraint::identifier, &LayoutConstraint::setIdentifier)
            .enumProperty<LayoutConstraint>("firstAttribute", attributes, &LayoutConstraint::firstAttribute,
                                            [](LayoutConstraint& c, Attribute a) { c.setFirstItem(c.item_, a); })
            .property<LayoutConstraint>(
                "firstItem", &LayoutConstraint::firstItem,
                [](LayoutConstraint& c, std::shared_ptr<View> v) { c.setFirstItem(v, c.attribute_); })
            .property<LayoutConstraint>("secondItem", &LayoutConstraint::secondItem,
                                        [](LayoutConstraint& c, std::shared_ptr<View> v) { c.setSecondItem(v); })
            .enumProperty<LayoutConstraint>("secondAttribute", attributes, &LayoutConstraint::secondAttribute,
                                            &LayoutConstraint::setSecondAttribute)
            .property<LayoutConstraint>("multiplier", &LayoutConstraint::multiplier, &LayoutConstraint::setMultiplier);
        return c;
    }();
    return info;
}

void LayoutConstraint::setFirstItem(std::weak_ptr<View> item, Attribute attribute) {
    bool wasActive = active_;
    // The constraint must leave the old view's list while item_ still points to that view;
    // afterwards setActive() could no longer find it. Switching it on again enters it in the new
    // view's list. This also lets a constraint be made active before it has an item: the later
    // setFirstItem() then adds it.
    setActive(false);
    item_ = std::move(item);
    attribute_ = attribute;
    setActive(wasActive);
}

void LayoutConstraint::setSecondItem(std::weak_ptr<View> item) {
    secondItem_ = std::move(item);
    if (active_)
        relayout();
}

void LayoutConstraint::setSecondAttribute(Attribute attribute) {
    secondAttribute_ = attribute;
    if (active_)
        relayout();
}

void LayoutConstraint::setMultiplier(double multiplier) {
    if (multiplier_ == multiplier)
        return;
    multiplier_ = multiplier;
    if (active_)
        relayout();
}

namespace {

bool isSize(LayoutConstraint::Attribute a) {
    return a == LayoutConstraint::Attribute::width || a == LayoutConstraint::Attribute::height;
}

// Leading and trailing read the left and right edges whatever the writing direction.
double attributeOf(const gfx::Rect& r, LayoutConstraint::Attribute a) {
    using A = LayoutConstraint::Attribute;
    switch (a) {
    case A::width: return r.width();
    case A::height: return r.height();
    case A::left:
    case A::leading: return r.minX();
    case A::right:
    case A::trailing: return r.maxX();
    case A::top: return r.minY();
    case A::bottom: return r.maxY();
    case A::centerX: return r.midX();
    case A::centerY: return r.midY();
    }
    return 0;
}

} // namespace

std::optional<double> LayoutConstraint::resolvedValue(const View* superview) const {
    auto second = secondItem_.lock();
    // A width with neither a second item nor a second attribute is the constant alone. Once a
    // second attribute is set, it relates to the superview instead: half of a width of 390 with
    // constant -16 gives 179.
    if (!second && isSize(attribute_) && !secondAttribute_)
        return constant_;
    gfx::Rect rect;
    if (!second || second.get() == superview) {
        if (!superview)
            return std::nullopt;
        // The bounds, not the frame, since the result is in the superview's own coordinates. With
        // bounds at x 0, "left + 20" gives 0 * 1 + 20 = 20.
        rect = superview->bounds();
    } else {
        auto parent = second->superview();
        if (!parent || !superview)
            return std::nullopt;
        // A view's frame is in its parent's coordinates, so the conversion starts from the parent.
        // A second item without a parent therefore has no value.
        rect = parent->convert(second->frame(), superview);
    }
    return attributeOf(rect, secondAttribute()) * multiplier_ + constant_;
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
    active_ = active;
    auto view = item_.lock();
    if (!view)
        return;
    // addConstraint() takes a shared pointer, and weak_from_this() yields null instead of throwing
    // when no shared_ptr owns the constraint. Removal needs only the address.
    auto self = std::static_pointer_cast<LayoutConstraint>(weak_from_this().lock());
    if (active && self)
        view->addConstraint(self);
    else
        view->removeConstraint(this);
}

// Marks the superview too, because its layout pass is the one that places the view.
void LayoutConstraint::relayout() const {
    if (auto view = item_.lock()) {
        view->setNeedsLayout();
        if (auto parent = view->superview())
            parent->setNeedsLayout();
    }
}

// Works in list order, which matters when two entries name the same attribute, as the later one
// wins. Null entries are skipped, and those already active keep their place.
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
