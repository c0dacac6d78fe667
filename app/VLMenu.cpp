/*
 * Converts stored integers and JSON values into VLMenu cases and gives each case its name; input
 * that matches no case yields nullopt.
 */
#include "app/VLMenu.h"

namespace velmira {

std::optional<VLMenu> VLMenu::fromRawValue(int rawValue) {
    switch (rawValue) {
    case superResolution:
        return VLMenu(superResolution);
    case colorize:
        return VLMenu(colorize);
    case lowerResolution:
        return VLMenu(lowerResolution);
    default:
        return std::nullopt;
    }
}

std::string_view VLMenu::caseName() const {
    switch (value_) {
    case superResolution:
        return "superResolution";
    case colorize:
        return "colorize";
    case lowerResolution:
        return "lowerResolution";
    }
    return {};
}

std::optional<VLMenu> VLMenu::decoded(const foundation::Json& value) {
    auto integer = value.integerValue();
    // The range is checked before the cast to int, so an oversized number is refused, not narrowed
    // into a valid case. A new case needs this bound, fromRawValue and caseName extended together.
    if (!integer || *integer < 0 || *integer > 2)
        return std::nullopt;
    return fromRawValue(static_cast<int>(*integer));
}

} // namespace velmira
