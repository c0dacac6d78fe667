#pragma once
// The tool the user chose on the home menu. The raw values 0, 1, 2 and the case names are part
// of what is stored (the names are user-defaults keys), so neither may change.
//   VLMenu tool = VLMenu::colorize;
//   switch (tool) { case VLMenu::colorize: ... }
//   VLMenu::fromRawValue(2) == VLMenu::lowerResolution
#include "platform/foundation/Json.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>

namespace velmira {

class VLMenu {
public:
    enum Case : int { superResolution = 0, colorize = 1, lowerResolution = 2 };

    constexpr VLMenu(Case value) : value_(value) {}
    // The case for 0, 1 or 2; nothing for any other integer.
    [[nodiscard]] static std::optional<VLMenu> fromRawValue(int rawValue);

    constexpr int rawValue() const { return value_; }
    constexpr operator Case() const { return value_; } // comparisons and switch
    // "superResolution", "colorize" or "lowerResolution".
    std::string_view caseName() const;

    // Encoded as the bare raw value (a single JSON number, no key); decoding anything but one
    // of the three integers fails.
    foundation::Json encoded() const { return foundation::Json(rawValue()); }
    [[nodiscard]] static std::optional<VLMenu> decoded(const foundation::Json& value);

private:
    Case value_;
};

} // namespace velmira

template <>
struct std::hash<velmira::VLMenu> {
    std::size_t operator()(velmira::VLMenu menu) const noexcept { return std::hash<int>()(menu.rawValue()); }
};
