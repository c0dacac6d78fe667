/*
 * Parses hex colour text and picks between light and dark variants of the semantic colours. The
 * appearance is read at each call, so a stored result keeps its old variant when the appearance
 * changes.
 */
#include "platform/graphics/Color.h"

#include "platform/foundation/DeviceProfile.h"

#include <cctype>

namespace gfx {

std::optional<Color> Color::fromHex(std::string_view hex) {
    if (!hex.empty() && hex.front() == '#')
        hex.remove_prefix(1);
    if (hex.size() != 6 && hex.size() != 8)
        return std::nullopt;
    // Alpha starts at 255, so six digits give an opaque colour.
    unsigned value[4] = {0, 0, 0, 255};
    for (size_t i = 0; i < hex.size(); i += 2) {
        unsigned byte = 0;
        for (size_t j = i; j < i + 2; ++j) {
            // The cast matters because the character functions are undefined for negative char
            // values.
            int c = std::tolower(static_cast<unsigned char>(hex[j]));
            if (!std::isxdigit(c))
                return std::nullopt;
            // Each digit shifts the earlier one up by 16: "3a" gives 3 * 16 + 10 = 58.
            byte = byte * 16 + static_cast<unsigned>(std::isdigit(c) ? c - '0' : c - 'a' + 10);
        }
        value[i / 2] = byte;
    }
    return Color{value[0] / 255.0, value[1] / 255.0, value[2] / 255.0, value[3] / 255.0};
}

Color Color::byAppearance(const Color& light, const Color& dark) {
    return foundation::DeviceProfile::currentAppearance() == foundation::Appearance::dark ? dark : light;
}

Color Color::systemBackground() { return byAppearance(white(), black()); }
Color Color::secondarySystemBackground() { return byAppearance(rgb(242, 242, 247), rgb(28, 28, 30)); }
Color Color::label() { return byAppearance(black(), white()); }
Color Color::secondaryLabel() { return byAppearance(rgb(60, 60, 67, 0.6), rgb(235, 235, 245, 0.6)); }
Color Color::tertiaryLabel() { return byAppearance(rgb(60, 60, 67, 0.3), rgb(235, 235, 245, 0.3)); }
Color Color::separator() { return byAppearance(rgb(60, 60, 67, 0.29), rgb(84, 84, 88, 0.6)); }

} // namespace gfx
