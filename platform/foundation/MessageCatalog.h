#pragma once
// One language's compiled message catalogue (a gettext .mo file): the translation of each
// message id. Plural forms keep their first form; the catalogue's header entry is left out.
// Reading checks every offset against the file, so a damaged file gives an error, never a crash.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace foundation {

class MessageCatalog {
public:
    // The catalogue in DATA, or nothing with the reason in ERROR.
    [[nodiscard]] static std::optional<MessageCatalog> parse(std::string_view data, std::string* error = nullptr);
    [[nodiscard]] static std::optional<MessageCatalog> read(const std::filesystem::path& path,
                                                            std::string* error = nullptr);

    // The translation of ID, or null when the catalogue has none (or an empty one).
    const std::string* find(std::string_view id) const;
    std::size_t size() const { return messages_.size(); }

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };
    std::unordered_map<std::string, std::string, Hash, std::equal_to<>> messages_;
};

} // namespace foundation
