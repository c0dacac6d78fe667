#pragma once
// A layout constraint: one attribute of a view equals an attribute of a second item, times a
// multiplier, plus a constant:
//
//     first.attribute = second.secondAttribute * multiplier + constant
//
// The attributes are the view's edges (left, right, top, bottom; leading and trailing are left
// and right), its centre lines and its width and height. Without a second item a width or height
// is the constant alone ("this view is 44 points high"), and an edge or centre line relates to
// the same line of the view's superview ("left = superview.left + 20"); scene files write that
// as no second item, or "superview". The second item may also be a sibling or any view in the
// same window; its frame is taken in the superview's coordinates.
//
// Activating a constraint adds it to its view; deactivating takes it out. The next layout pass
// of the view's superview places the view (see View::applyConstraints): on each axis a width
// comes from its constraint, else from both edges, else stays; the position from the first
// edge, else the far edge, else the centre line, else it stays. When several active
// constraints name the same attribute, the last one added wins.
#include "platform/ui/objects/Object.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {

class View;

class LayoutConstraint : public Object {
public:
    enum class Attribute { width, height, left, right, top, bottom, leading, trailing, centerX, centerY };

    LayoutConstraint() = default;
    LayoutConstraint(std::weak_ptr<View> item, Attribute attribute, double constant)
        : item_(std::move(item)), attribute_(attribute), constant_(constant) {}
    LayoutConstraint(std::weak_ptr<View> item, Attribute attribute, std::weak_ptr<View> secondItem,
                     Attribute secondAttribute, double multiplier, double constant)
        : item_(std::move(item)), attribute_(attribute), secondItem_(std::move(secondItem)),
          secondAttribute_(secondAttribute), multiplier_(multiplier), constant_(constant) {}

    static const ClassInfo& staticClassInfo();
    const ClassInfo& classInfo() const override { return staticClassInfo(); }
    static const EnumNames<Attribute>& attributeNames();

    std::shared_ptr<View> firstItem() const { return item_.lock(); }
    Attribute firstAttribute() const { return attribute_; }
    // For constraints made by name (scene files): the view and the attribute constrained.
    void setFirstItem(std::weak_ptr<View> item, Attribute attribute);

    // Nothing means the superview (edges and centre lines) or no item at all (a fixed size).
    std::shared_ptr<View> secondItem() const { return secondItem_.lock(); }
    void setSecondItem(std::weak_ptr<View> item);
    // The second item's attribute; unset, the same as the first.
    Attribute secondAttribute() const { return secondAttribute_.value_or(attribute_); }
    void setSecondAttribute(Attribute attribute);
    double multiplier() const { return multiplier_; }
    void setMultiplier(double multiplier);

    double constant() const { return constant_; }
    void setConstant(double constant);
    bool isActive() const { return active_; }
    void setActive(bool active);
    const std::string& identifier() const { return identifier_; }
    void setIdentifier(std::string identifier) { identifier_ = std::move(identifier); }

    // The value the constraint gives its first attribute, in the coordinates of `superview`
    // (the first item's superview); nothing when it relates to a view that is not there.
    [[nodiscard]] std::optional<double> resolvedValue(const View* superview) const;

    static void activate(const std::vector<std::shared_ptr<LayoutConstraint>>& constraints);
    static void deactivate(const std::vector<std::shared_ptr<LayoutConstraint>>& constraints);

private:
    void relayout() const;

    std::weak_ptr<View> item_;
    Attribute attribute_ = Attribute::width;
    std::weak_ptr<View> secondItem_;
    std::optional<Attribute> secondAttribute_;
    double multiplier_ = 1;
    double constant_ = 0;
    bool active_ = false;
    std::string identifier_;
};

} // namespace ui
