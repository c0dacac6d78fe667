#include "platform/foundation/Localization.h"

namespace foundation {

std::string localized(std::string_view text) { return std::string(text); }

} // namespace foundation
