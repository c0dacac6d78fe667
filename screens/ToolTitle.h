#pragma once
// The title of a tool as the processing and result screens show it: the English text, which is
// also the key of its translation ("Super Resolution", "Colorize", "Lower Resolution").
#include "screens/VLMenu.h"

#include <string>

namespace velmira {

std::string toolTitle(VLMenu type);

} // namespace velmira
