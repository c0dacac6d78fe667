#include "platform/foundation/Localization.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/MessageCatalog.h"

#include <cctype>
#include <cstdlib>
#include <map>
#include <mutex>
#include <optional>

namespace foundation {

namespace {

struct State {
    std::mutex mutex;
    std::optional<std::string> current; // unset: the default language
    // Catalogues read so far, by file; none where a language has no usable catalogue.
    std::map<std::string, std::optional<MessageCatalog>, std::less<>> catalogues;
};

State& state() {
    static State* shared = new State; // lookups may come from any thread until the process ends
    return *shared;
}

const MessageCatalog* catalogue(State& s, const std::string& language) {
    // Keyed by path, so that a test that points the bundle elsewhere reads that bundle's files.
    const auto path = Bundle::main().resourceDirectory() / "locale" / language / "LC_MESSAGES"
                    / (Bundle::main().name() + ".mo");
    auto found = s.catalogues.find(path.string());
    if (found == s.catalogues.end()) {
        std::string error;
        auto read = MessageCatalog::read(path, &error);
        if (!read && std::filesystem::exists(path))
            Console::print("Interface texts: " + path.string() + ": " + error + "; English is shown");
        found = s.catalogues.emplace(path.string(), std::move(read)).first;
    }
    return found->second ? &*found->second : nullptr;
}

} // namespace

std::string Localization::languageCode(std::string_view name) {
    std::string code;
    for (char c : name) {
        if (!std::isalpha(static_cast<unsigned char>(c)))
            break;
        code += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    if (code.size() < 2 || code.size() > 3 || code == "c" || code == "posix")
        return "en";
    return code;
}

std::string Localization::defaultLanguage() {
    for (const char* variable : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (!value || !*value)
            continue;
        // LANGUAGE is a list of preferences ("ja:en"): its first entry counts.
        std::string_view text = value;
        text = text.substr(0, text.find(':'));
        if (!text.empty())
            return languageCode(text);
    }
    return "en";
}

std::string Localization::currentLanguage() {
    State& s = state();
    {
        std::lock_guard lock(s.mutex);
        if (s.current)
            return *s.current;
    }
    return defaultLanguage();
}

void Localization::setCurrentLanguage(std::string_view code) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.current = std::string(code);
}

std::string localized(std::string_view text) {
    const std::string language = Localization::currentLanguage();
    State& s = state();
    std::lock_guard lock(s.mutex);
    if (const MessageCatalog* messages = catalogue(s, language))
        if (const std::string* translation = messages->find(text))
            return *translation;
    return std::string(text);
}

} // namespace foundation
