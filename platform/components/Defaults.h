#pragma once
// Typed user defaults: values of a fixed type kept under string keys, over the standard user
// defaults unless given another store. A read asks for the type it expects and gets nothing when
// the key is absent; a present value of another kind is read the way the store converts it
// (true reads as the text "1", the text "12" as the number 12).
//
//     components::Defaults defaults;
//     defaults.set<std::string>("colorize", "true");
//     if (defaults.has("colorize") && defaults.get<std::string>("colorize") == "true") ...
//
// Writes go to the store at once (it keeps its file atomically); any thread.
#include "platform/foundation/UserDefaults.h"

#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>

namespace components {

class Defaults {
public:
    explicit Defaults(foundation::UserDefaults& store = foundation::UserDefaults::standard()) : store_(&store) {}

    bool has(const std::string& key) const { return store_->contains(key); }

    template <class T>
    [[nodiscard]] std::optional<T> get(const std::string& key) const {
        if (!store_->contains(key))
            return std::nullopt;
        if constexpr (std::is_same_v<T, std::string>)
            return store_->stringForKey(key);
        else if constexpr (std::is_same_v<T, bool>)
            return store_->boolForKey(key);
        else if constexpr (std::is_integral_v<T>)
            return static_cast<T>(store_->integerForKey(key));
        else if constexpr (std::is_floating_point_v<T>)
            return static_cast<T>(store_->doubleForKey(key));
        else
            static_assert(sizeof(T) == 0, "Defaults hold texts, Booleans, integers and floating-point numbers");
    }

    template <class T>
    void set(const std::string& key, const T& value) {
        if constexpr (std::is_convertible_v<T, std::string>)
            store_->setString(key, std::string(value));
        else if constexpr (std::is_same_v<T, bool>)
            store_->setBool(key, value);
        else if constexpr (std::is_integral_v<T>)
            store_->setInteger(key, static_cast<std::int64_t>(value));
        else if constexpr (std::is_floating_point_v<T>)
            store_->setDouble(key, static_cast<double>(value));
        else
            static_assert(sizeof(T) == 0, "Defaults hold texts, Booleans, integers and floating-point numbers");
    }

    void remove(const std::string& key) { store_->removeObject(key); }

private:
    foundation::UserDefaults* store_;
};

} // namespace components
