#pragma once
// A layout constraint on a view's own width or height: "this view is `constant` points wide".
// Activating it adds it to its view; deactivating takes it out. The next layout pass of the view's
// superview (or of the view itself at the top of a hierarchy) gives the view that size, keeping
// its origin. When several active constraints name the same dimension, the last one added wins.
#include "platform/ui/Object.h"

#include <memory>
#include <string>
#include <vector>

namespace ui {

class View;

class LayoutConstraint : public Object {
public:
    enum class Attribute { width, height };

    LayoutConstraint() = default;
    LayoutConstraint(std::weak_ptr<View> item, Attribute attribute, double constant)
        : item_(std::move(item)), attribute_(attribute), constant_(constant) {}

    static const ClassInfo& staticClassInfo();
    const ClassInfo& classInfo() const override { return staticClassInfo(); }

    std::shared_ptr<View> firstItem() const { return item_.lock(); }
    Attribute firstAttribute() const { return attribute_; }
    // For constraints made by name (scene files): the view and the dimension constrained.
    void setFirstItem(std::weak_ptr<View> item, Attribute attribute);

    double constant() const { return constant_; }
    void setConstant(double constant);
    bool isActive() const { return active_; }
    void setActive(bool active);
    const std::string& identifier() const { return identifier_; }
    void setIdentifier(std::string identifier) { identifier_ = std::move(identifier); }

    static void activate(const std::vector<std::shared_ptr<LayoutConstraint>>& constraints);
    static void deactivate(const std::vector<std::shared_ptr<LayoutConstraint>>& constraints);

private:
    void relayout() const;

    std::weak_ptr<View> item_;
    Attribute attribute_ = Attribute::width;
    double constant_ = 0;
    bool active_ = false;
    std::string identifier_;
};

} // namespace ui
