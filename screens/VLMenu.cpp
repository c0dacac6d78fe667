/*
 * Converts the tool choice to and from its stored forms, using a name table built once on first
 * use. The integer path and the JSON path both refuse values outside the three cases, so 3 yields
 * nothing on either.
 */
#include "screens/VLMenu.h"

#include "platform/foundation/EnumNames.h"

namespace velmira {

namespace {

const foundation::EnumNames<VLMenu::Case>& caseNames() {
    static const foundation::EnumNames<VLMenu::Case> names = {{VLMenu::superResolution, "superResolution"},
                                                              {VLMenu::colorize, "colorize"},
                                                              {VLMenu::lowerResolution, "lowerResolution"}};
    return names;
}

} // namespace

std::optional<VLMenu> VLMenu::fromRawValue(int rawValue) {
    if (rawValue < superResolution || rawValue > lowerResolution)
        return std::nullopt;
    return VLMenu(static_cast<Case>(rawValue));
}

std::string_view VLMenu::caseName() const { return caseNames().name(value_).value_or(""); }

std::optional<VLMenu> VLMenu::decoded(const foundation::Json& value) {
    auto integer = value.integerValue();
    // Tested before the cast to int, so a number too large for int is refused, not cut down to a
    // valid case.
    if (!integer || *integer < 0 || *integer > 2)
        return std::nullopt;
    return fromRawValue(static_cast<int>(*integer));
}

} // namespace velmira
