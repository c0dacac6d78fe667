#pragma once
// Interface texts in the user's language. The English text is the key: localized("Before") is
// the translation of "Before" in the current language, or "Before" itself where there is none.
//
// Translations are gettext catalogues in the bundle, one per language:
// locale/<code>/LC_MESSAGES/<the bundle's name>.mo, compiled at build time from the .po sources under
// resources/strings/<code>/ (one file per area). A language is named by its two-letter code
// ("en", "ja"). The default language comes from the environment, in gettext's order: LANGUAGE,
// LC_ALL, LC_MESSAGES, LANG; "C" and "POSIX" are English. The current language starts as the
// default and may be set; the launch sets it to the default. Safe from any thread.
#include <string>
#include <string_view>

namespace foundation {

std::string localized(std::string_view text);

class Localization {
public:
    // The language the environment asks for, read afresh on every call ("en" when none is set).
    static std::string defaultLanguage();
    // The two-letter code of a locale name such as "ja_JP.UTF-8" or "en-GB" ("en" for "C").
    static std::string languageCode(std::string_view localeName);

    static std::string currentLanguage();
    // Switches the interface language; a language without a catalogue shows the English keys.
    static void setCurrentLanguage(std::string_view code);
};

} // namespace foundation
