/*
 * Implements key-value access and actions by name on top of ClassInfo. A key is first tried as a
 * property of the object itself; failing that, it is split at its first dot and the rest is handed
 * to the object found there, which repeats the process.
 */
#include "platform/ui/objects/Object.h"

namespace ui {

const ClassInfo& Object::staticClassInfo() {
    static const ClassInfo info("Object", nullptr);
    return info;
}

namespace {
// For a key path "layer.cornerRadius": the object that the first part names, and the rest.
std::pair<std::shared_ptr<Object>, std::string_view> follow(const Object& object, std::string_view keyPath) {
    size_t dot = keyPath.find('.');
    if (dot == std::string_view::npos || !object.hasProperty(keyPath.substr(0, dot)))
        return {nullptr, {}};
    // The check above keeps this call from throwing for an unknown first part, so the caller's
    // error can name the whole key. A value that is no object, or a null one, also ends in that
    // error.
    Value inner = object.value(keyPath.substr(0, dot));
    auto target = std::get_if<std::shared_ptr<Object>>(&inner);
    return {target ? *target : nullptr, keyPath.substr(dot + 1)};
}
} // namespace

void Object::setValue(std::string_view key, const Value& value) {
    if (const ClassInfo::Property* property = classInfo().property(key))
        return property->set(*this, value);
    // For "layer.cornerRadius" the inner object receives "cornerRadius"; if it lacks that, the
    // error names the inner class.
    if (auto [inner, rest] = follow(*this, key); inner)
        return inner->setValue(rest, value);
    throw KeyValueError(className() + " has no property \"" + std::string(key) + "\"");
}

Value Object::value(std::string_view key) const {
    if (const ClassInfo::Property* property = classInfo().property(key))
        return property->get(*this);
    if (auto [inner, rest] = follow(*this, key); inner)
        return inner->value(rest);
    throw KeyValueError(className() + " has no property \"" + std::string(key) + "\"");
}

void Object::perform(std::string_view selector, const std::shared_ptr<Object>& sender) {
    const ClassInfo::Action* action = classInfo().action(selector);
    if (!action)
        throw KeyValueError(className() + " does not respond to \"" + std::string(selector) + "\"");
    (*action)(*this, sender);
}

} // namespace ui
