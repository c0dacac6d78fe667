#pragma once
// Classes by name, for declarative scene files: a name maps to a factory that makes a new
// instance the way a scene file would (the platform's decoding initialiser). The platform's own
// classes are registered on first use; application classes register themselves from a function
// their module offers (for instance at launch).
#include "platform/ui/Object.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace ui {

class ClassRegistry {
public:
    using Factory = std::function<std::shared_ptr<Object>()>;

    static ClassRegistry& shared();

    // Adds or replaces the factory of a class.
    void add(const std::string& className, Factory factory);
    template <class T>
    void add(const std::string& className) {
        add(className, [] { return std::static_pointer_cast<Object>(std::make_shared<T>()); });
    }
    bool contains(std::string_view className) const;
    // A new instance, or nullptr when no class has that name.
    std::shared_ptr<Object> create(std::string_view className) const;

private:
    ClassRegistry();
    std::map<std::string, Factory, std::less<>> factories_;
};

} // namespace ui
