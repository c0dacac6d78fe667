#pragma once
// What a class tells about itself by name: its name, its superclass, its properties (each with a
// getter and a setter taking Values) and its actions (selectors). Each class builds its own
// ClassInfo once, naming only what it adds, and chains to its superclass's; lookups walk up the
// chain, so a subclass that registers a property again overrides it. Enumerations register a
// table of names, so a declarative file can write "center" where the code has an enum value.
#include "platform/foundation/EnumNames.h"
#include "platform/ui/objects/ValueTraits.h"

#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace ui {

class Object;

// A property or action that a class does not have, or a value it cannot take.
class KeyValueError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

using foundation::EnumNames;

class ClassInfo {
public:
    using Getter = std::function<Value(const Object&)>;
    using Setter = std::function<void(Object&, const Value&)>;
    using Action = std::function<void(Object& target, const std::shared_ptr<Object>& sender)>;

    struct Property {
        std::string name;
        Getter get;
        Setter set;
    };

    ClassInfo(std::string name, const ClassInfo* superclass) : name_(std::move(name)), superclass_(superclass) {}

    const std::string& name() const { return name_; }
    const ClassInfo* superclass() const { return superclass_; }
    bool isKindOf(std::string_view className) const;

    const Property* property(std::string_view key) const;
    std::vector<std::string> propertyNames() const;
    const Action* action(std::string_view selector) const;

    // Registers a property from a getter (C const& -> T) and a setter (C&, T), typically member
    // function pointers. The setter receives the value converted with ValueTraits<T>.
    template <class C, class Get, class Set>
    ClassInfo& property(std::string key, Get get, Set set) {
        using T = std::decay_t<std::invoke_result_t<Get, const C&>>;
        std::string className = name_;
        properties_.push_back(
            {key, [get](const Object& o) { return ValueTraits<T>::to(std::invoke(get, static_cast<const C&>(o))); },
             [set, key, className](Object& o, const Value& v) {
                 auto converted = ValueTraits<T>::from(v);
                 if (!converted)
                     throw KeyValueError(className + "." + key + " cannot take a " + kindOf(v));
                 std::invoke(set, static_cast<C&>(o), std::move(*converted));
             }});
        return *this;
    }

    // An enumeration property: set by name or by raw number, read back as its name.
    template <class C, class E, class Get, class Set>
    ClassInfo& enumProperty(std::string key, const EnumNames<E>& names, Get get, Set set) {
        std::string className = name_;
        properties_.push_back(
            {key,
             [get, names](const Object& o) -> Value {
                 E e = std::invoke(get, static_cast<const C&>(o));
                 if (auto name = names.name(e))
                     return std::string(*name);
                 return static_cast<double>(e);
             },
             [set, names, key, className](Object& o, const Value& v) {
                 if (auto text = std::get_if<std::string>(&v)) {
                     if (auto value = names.value(*text))
                         return std::invoke(set, static_cast<C&>(o), *value);
                     throw KeyValueError(className + "." + key + " has no value named \"" + *text + "\"");
                 }
                 if (auto number = std::get_if<double>(&v))
                     return std::invoke(set, static_cast<C&>(o), static_cast<E>(static_cast<int>(*number)));
                 throw KeyValueError(className + "." + key + " cannot take a " + kindOf(v));
             }});
        return *this;
    }

    // Registers an action under its selector ("valueChangedWithSender:"); the method may take the
    // sender or nothing.
    template <class C, class Method>
    ClassInfo& action(std::string selector, Method method) {
        actions_.emplace_back(std::move(selector), [method](Object& target, const std::shared_ptr<Object>& sender) {
            if constexpr (std::is_invocable_v<Method, C&, const std::shared_ptr<Object>&>)
                std::invoke(method, static_cast<C&>(target), sender);
            else
                std::invoke(method, static_cast<C&>(target));
        });
        return *this;
    }

private:
    std::string name_;
    const ClassInfo* superclass_;
    std::vector<Property> properties_;
    std::vector<std::pair<std::string, Action>> actions_;
};

} // namespace ui
