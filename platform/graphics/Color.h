#pragma once
// Colours: straight (not premultiplied) RGBA with components in 0..1, in the device RGB space.
#include <optional>
#include <string_view>

namespace gfx {

struct Color {
    double r = 0, g = 0, b = 0, a = 1;

    // A grey of brightness w (0 black, 1 white).
    static Color grey(double w, double alpha = 1) { return {w, w, w, alpha}; }
    static Color rgb(int red, int green, int blue, double alpha = 1) {
        return {red / 255.0, green / 255.0, blue / 255.0, alpha};
    }
    // "3aabd2", "#3aabd2" or with alpha "3aabd2ff"; nothing for any other text.
    [[nodiscard]] static std::optional<Color> fromHex(std::string_view hex);

    Color withAlpha(double alpha) const { return {r, g, b, alpha}; }
    bool isClear() const { return a <= 0; }

    // The named system colours the application uses.
    static Color clear() { return {0, 0, 0, 0}; }
    static Color black() { return {0, 0, 0, 1}; }
    static Color white() { return {1, 1, 1, 1}; }
    static Color gray() { return {0.5, 0.5, 0.5, 1}; }
    static Color lightGray() { return {2.0 / 3, 2.0 / 3, 2.0 / 3, 1}; }
    static Color darkGray() { return {1.0 / 3, 1.0 / 3, 1.0 / 3, 1}; }
    static Color red() { return {1, 0, 0, 1}; }
    static Color green() { return {0, 1, 0, 1}; }
    static Color blue() { return {0, 0, 1, 1}; }
    static Color systemRed() { return rgb(255, 59, 48); }
    static Color systemGreen() { return rgb(52, 199, 89); }
    static Color systemBlue() { return rgb(0, 122, 255); }
    static Color systemGray() { return rgb(142, 142, 147); }

    // The semantic colours resolve for the current appearance (the device profile's light or
    // dark), so that text in the label colour stays readable on the background colour.
    static Color systemBackground();
    static Color secondarySystemBackground();
    static Color label();
    static Color secondaryLabel();
    static Color tertiaryLabel();
    static Color separator();
    // A colour of the caller's own that follows the appearance like the semantic ones: the
    // light or the dark one, as the appearance is now.
    static Color byAppearance(const Color& light, const Color& dark);

    friend bool operator==(const Color&, const Color&) = default;
};

} // namespace gfx
