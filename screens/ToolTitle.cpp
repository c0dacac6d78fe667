/*
 * Maps each tool to its title; a value outside the cases gets "Super Resolution".
 */
#include "screens/ToolTitle.h"

namespace velmira {

std::string toolTitle(VLMenu type) {
    switch (type) {
    case VLMenu::colorize: return "Colorize";
    case VLMenu::lowerResolution: return "Lower Resolution";
    case VLMenu::superResolution: break;
    }
    return "Super Resolution";
}

} // namespace velmira
