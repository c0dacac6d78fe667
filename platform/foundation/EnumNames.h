#pragma once
// The one way to give an enumeration's values their names: a table written once beside the
// enumeration, read both ways.
//
//   const foundation::EnumNames<Style>& styleNames() {
//       static const foundation::EnumNames<Style> names = {{Style::medium, "medium"}, {Style::large, "large"}};
//       return names;
//   }
//   styleNames().name(Style::large)   // "large"
//   styleNames().value("medium")      // Style::medium
//
// A value missing from the table has no name and a name missing from it no value. Going through
// the table lists its entries in the order written.
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace foundation {

template <class E>
class EnumNames {
public:
    using Entry = std::pair<E, std::string>;

    EnumNames(std::initializer_list<Entry> entries) : entries_(entries) {}

    [[nodiscard]] std::optional<std::string_view> name(E value) const {
        for (const auto& [entry, name] : entries_)
            if (entry == value)
                return name;
        return std::nullopt;
    }
    [[nodiscard]] std::optional<E> value(std::string_view name) const {
        for (const auto& [value, entryName] : entries_)
            if (entryName == name)
                return value;
        return std::nullopt;
    }

    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

private:
    std::vector<Entry> entries_;
};

} // namespace foundation
