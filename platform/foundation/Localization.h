#pragma once
// Interface texts in the user's language. The English text is the key: localized("Before") is
// the translation of "Before" in the current language, or "Before" itself where there is none.
// For now every lookup gives the key back; the message catalogues plug in here.
#include <string>
#include <string_view>

namespace foundation {

std::string localized(std::string_view text);

} // namespace foundation
