#pragma once
// The root of every class whose instances have identity in the user interface (layers, views,
// controls, and the controllers built on them). It answers key-value setting and actions by
// name through its ClassInfo, which is how declarative scene files configure objects and wire
// actions without knowing their C++ types.
//
// A class adds itself with two members:
//     static const ClassInfo& staticClassInfo();   // builds its table once, chaining to the base
//     const ClassInfo& classInfo() const override { return staticClassInfo(); }
#include "platform/ui/objects/ClassInfo.h"
#include "platform/ui/objects/Coder.h"

#include <memory>
#include <string>
#include <string_view>

namespace ui {

class Object : public std::enable_shared_from_this<Object> {
public:
    virtual ~Object() = default;

    static const ClassInfo& staticClassInfo();
    virtual const ClassInfo& classInfo() const { return staticClassInfo(); }
    const std::string& className() const { return classInfo().name(); }
    bool isKindOf(std::string_view className) const { return classInfo().isKindOf(className); }

    // Sets or reads a property by name, or by a key path through object properties
    // ("layer.cornerRadius"); a KeyValueError names the class and key when the class has no such
    // property or cannot take the value.
    void setValue(std::string_view key, const Value& value);
    Value value(std::string_view key) const;
    bool hasProperty(std::string_view key) const { return classInfo().property(key) != nullptr; }

    // The decoding initialiser's work on the owned object (see Coder): the file's properties.
    // Classes with a set-up of their own override it, call their base first, then set up.
    virtual void initWithCoder(const Coder& coder) { coder.decode(*this); }

    bool respondsTo(std::string_view selector) const { return classInfo().action(selector) != nullptr; }
    // Runs the action registered under the selector; a KeyValueError when there is none.
    void perform(std::string_view selector, const std::shared_ptr<Object>& sender = nullptr);
};

} // namespace ui
