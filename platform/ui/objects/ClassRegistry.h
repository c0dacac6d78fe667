#pragma once
// Classes by name, for declarative scene files: a name maps to a factory that makes a new
// instance the way a scene file would (the platform's decoding initialiser): the file's
// properties are set before the class's own set-up runs (see Coder). The platform's
// own classes are registered on first use; application classes register themselves from a
// function their module offers (for instance at launch).
#include "platform/ui/objects/Coder.h"
#include "platform/ui/objects/Object.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace ui {

class ClassRegistry {
public:
    // Makes an instance for a coder: through a constructor taking the Coder when the class has
    // one (defaults only, no set-up), else the plain one. The registry then runs initWithCoder().
    using Factory = std::function<std::shared_ptr<Object>(const Coder&)>;
    using PlainFactory = std::function<std::shared_ptr<Object>()>;

    static ClassRegistry& shared();

    // Adds or replaces the factory of a class.
    void add(const std::string& className, Factory factory);
    void add(const std::string& className, PlainFactory factory);
    // A class with a constructor taking a Coder is made through it; others plainly.
    template <class T>
    void add(const std::string& className) {
        add(className, Factory([](const Coder& coder) -> std::shared_ptr<Object> {
                if constexpr (std::is_constructible_v<T, const Coder&>)
                    return std::make_shared<T>(coder);
                else
                    return std::make_shared<T>();
            }));
    }
    bool contains(std::string_view className) const;
    // A new instance without properties, or nullptr when no class has that name.
    [[nodiscard]] std::shared_ptr<Object> create(std::string_view className) const {
        return decode(className, Coder());
    }
    // A new instance with the coder's properties, or nullptr when no class has that name.
    std::shared_ptr<Object> decode(std::string_view className, const Coder& coder) const;

private:
    ClassRegistry();
    std::map<std::string, Factory, std::less<>> factories_;
};

} // namespace ui
