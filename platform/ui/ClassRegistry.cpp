/*
 * Maps class names to factories and makes objects from them. The one shared registry fills itself
 * with the platform's classes while it is being built, so a later add() under one of those names
 * replaces the built-in factory.
 */
#include "platform/ui/ClassRegistry.h"

#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Control.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutConstraint.h"
#include "platform/ui/ShapeLayer.h"
#include "platform/ui/Toolbar.h"

namespace ui {

ClassRegistry& ClassRegistry::shared() {
    static ClassRegistry registry;
    return registry;
}

// Each add<T> stores a factory that calls std::make_shared<T>() without arguments, so a class
// registered this way needs an accessible default constructor and must derive from Object.
ClassRegistry::ClassRegistry() {
    add<Layer>("Layer");
    add<ShapeLayer>("ShapeLayer");
    add<View>("View");
    add<Label>("Label");
    add<ImageView>("ImageView");
    add<Control>("Control");
    add<Button>("Button");
    add<Toolbar>("Toolbar");
    add<ActivityIndicatorView>("ActivityIndicatorView");
    add<LayoutConstraint>("LayoutConstraint");
}

void ClassRegistry::add(const std::string& className, Factory factory) { factories_[className] = std::move(factory); }

// The map's std::less<> comparator lets find() take the string_view directly, without building a
// std::string.
bool ClassRegistry::contains(std::string_view className) const { return factories_.find(className) != factories_.end(); }

std::shared_ptr<Object> ClassRegistry::create(std::string_view className) const {
    auto found = factories_.find(className);
    return found == factories_.end() ? nullptr : found->second();
}

} // namespace ui
