/*
 * Answers questions about a class by walking from its own table up through its superclasses. The
 * nearest class that knows a name wins, which is how a subclass overrides an inherited entry.
 */
#include "platform/ui/objects/ClassInfo.h"

#include <algorithm>

namespace ui {

bool ClassInfo::isKindOf(std::string_view className) const {
    for (const ClassInfo* c = this; c; c = c->superclass_)
        if (c->name_ == className)
            return true;
    return false;
}

const ClassInfo::Property* ClassInfo::property(std::string_view key) const {
    // Searching backwards lets the latest registration within one class win. The returned pointer
    // refers into the vector, so registering another property may invalidate it.
    for (const ClassInfo* c = this; c; c = c->superclass_)
        for (auto it = c->properties_.rbegin(); it != c->properties_.rend(); ++it)
            if (it->name == key)
                return &*it;
    return nullptr;
}

std::vector<std::string> ClassInfo::propertyNames() const {
    std::vector<std::string> names;
    for (const ClassInfo* c = this; c; c = c->superclass_)
        for (const Property& p : c->properties_)
            if (std::find(names.begin(), names.end(), p.name) == names.end())
                names.push_back(p.name);
    std::sort(names.begin(), names.end());
    return names;
}

// Within one class the first registration of a selector wins, unlike properties.
const ClassInfo::Action* ClassInfo::action(std::string_view selector) const {
    for (const ClassInfo* c = this; c; c = c->superclass_)
        for (auto& [name, action] : c->actions_)
            if (name == selector)
                return &action;
    return nullptr;
}

} // namespace ui
