/*
 * Reads colour names and numbers out of texts for the ValueTraits conversions, giving nothing for
 * a text that does not fit so that the caller can decide.
 */
#include "platform/ui/objects/ValueTraits.h"

#include <cstdlib>
#include <map>

namespace ui {

std::optional<gfx::Color> colorNamed(std::string_view name) {
    // Functions, not values: the semantic colours resolve for the appearance at the time of use.
    static const std::map<std::string_view, gfx::Color (*)()> names = {
        {"clear", gfx::Color::clear},
        {"black", gfx::Color::black},
        {"white", gfx::Color::white},
        {"gray", gfx::Color::gray},
        {"lightGray", gfx::Color::lightGray},
        {"darkGray", gfx::Color::darkGray},
        {"red", gfx::Color::red},
        {"green", gfx::Color::green},
        {"blue", gfx::Color::blue},
        {"systemRed", gfx::Color::systemRed},
        {"systemGreen", gfx::Color::systemGreen},
        {"systemBlue", gfx::Color::systemBlue},
        {"systemGray", gfx::Color::systemGray},
        {"systemBackground", gfx::Color::systemBackground},
        {"secondarySystemBackground", gfx::Color::secondarySystemBackground},
        {"label", gfx::Color::label},
        {"secondaryLabel", gfx::Color::secondaryLabel},
        {"tertiaryLabel", gfx::Color::tertiaryLabel},
        {"separator", gfx::Color::separator},
    };
    // Names match exactly, including case: "lightGray" is found, "lightgray" is not.
    if (auto found = names.find(name); found != names.end())
        return found->second();
    return std::nullopt;
}

std::optional<double> numberFromText(std::string_view text) {
    // strtod needs a terminated string, which a view does not promise.
    std::string copy(text);
    char* end = nullptr;
    double value = std::strtod(copy.c_str(), &end);
    // The whole text must be used up: "12" gives 12, "12pt" stops at the p and gives nothing. An
    // empty text would pass the second test.
    if (copy.empty() || end != copy.c_str() + copy.size())
        return std::nullopt;
    return value;
}

} // namespace ui
