/*
 * Turns the bytes of a gettext .mo file into a map from message id to translation, and looks ids
 * up in it. read() screens the path by kind and size, loads the whole file and hands it to
 * parse(), which checks the header and then walks the two string tables side by side. The strings
 * are copied into the catalogue, so nothing points into the input afterwards. A failure gives no
 * catalogue at all, not a half-filled one, with the reason in the error string if the caller
 * passed one.
 */
#include "platform/foundation/MessageCatalog.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>

namespace foundation {

namespace {

// A file written in the other byte order shows this number reversed, as 0xde120495, and is
// accepted too: its words are then swapped as they are read.
constexpr std::uint32_t magic = 0x950412de;
// Catalogues of a few thousand texts are tens of kilobytes; this bounds a damaged or wrong file.
constexpr std::uintmax_t maximumFileSize = 16 * 1024 * 1024;

std::uint32_t byteSwapped(std::uint32_t v) {
    return (v >> 24) | ((v >> 8) & 0xff00) | ((v << 8) & 0xff0000) | (v << 24);
}

} // namespace

std::optional<MessageCatalog> MessageCatalog::parse(std::string_view data, std::string* error) {
    auto fail = [&](const char* why) -> std::optional<MessageCatalog> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    if (data.size() < 20)
        return fail("too short for a message catalogue");
    std::uint32_t first;
    std::memcpy(&first, data.data(), 4);
    const bool swapped = first == byteSwapped(magic);
    if (first != magic && !swapped)
        return fail("not a message catalogue");
    // A 32-bit word at OFFSET, in the file's byte order. Testing the offset first and then
    // subtracting avoids the wrap that offset + 4 could suffer; memcpy serves because the offset
    // need not be aligned.
    auto word = [&](std::size_t offset) -> std::optional<std::uint32_t> {
        if (offset > data.size() || data.size() - offset < 4)
            return std::nullopt;
        std::uint32_t v;
        std::memcpy(&v, data.data() + offset, 4);
        return swapped ? byteSwapped(v) : v;
    };
    // These can be dereferenced below without a test: the last one ends at byte 20, the minimum
    // size checked above.
    auto revision = word(4), count = word(8), originals = word(12), translations = word(16);
    if (*revision >> 16 != 0)
        return fail("a message catalogue of an unknown revision");
    // The sums are made in 64 bits: a count of 0x20000000 times 8 would wrap to 0 in 32 bits and
    // pass.
    if (std::uint64_t(*originals) + std::uint64_t(*count) * 8 > data.size()
        || std::uint64_t(*translations) + std::uint64_t(*count) * 8 > data.size())
        return fail("more messages than the file holds");
    // One string: its length and offset in the table at TABLE, entry I; it must end inside the
    // file with the terminating zero gettext writes.
    auto text = [&](std::uint32_t table, std::uint32_t i) -> std::optional<std::string_view> {
        auto length = word(std::size_t(table) + std::size_t(i) * 8),
             offset = word(std::size_t(table) + std::size_t(i) * 8 + 4);
        // The sum is the index of the byte after the string, where the terminator belongs, hence
        // >=: 5 bytes at offset 95 need a file of at least 101 bytes.
        if (!length || !offset || std::size_t(*offset) + *length >= data.size())
            return std::nullopt;
        return data.substr(*offset, *length);
    };
    MessageCatalog catalog;
    for (std::uint32_t i = 0; i < *count; ++i) {
        auto id = text(*originals, i), translation = text(*translations, i);
        if (!id || !translation)
            return fail("a message outside the file");
        if (id->empty())
            continue; // the header
        // Plural entries hold their forms separated by zero bytes: the singular is the key.
        std::string_view key = id->substr(0, id->find('\0'));
        std::string_view value = translation->substr(0, translation->find('\0'));
        // An untranslated message stays out of the map, so find() gives null for it. When an id
        // occurs twice, emplace keeps the first.
        if (!value.empty())
            catalog.messages_.emplace(std::string(key), std::string(value));
    }
    return catalog;
}

std::optional<MessageCatalog> MessageCatalog::read(const std::filesystem::path& path, std::string* error) {
    std::error_code code;
    if (!std::filesystem::is_regular_file(path, code)) {
        if (error)
            *error = "no such file";
        return std::nullopt;
    }
    // If the size cannot be had, file_size returns the largest value of its type, so that case is
    // refused here as well.
    if (std::filesystem::file_size(path, code) > maximumFileSize) {
        if (error)
            *error = "larger than a message catalogue can be";
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    std::ostringstream contents;
    // An empty file sets the failure bit on CONTENTS, not on IN, so it passes the next test and
    // parse() refuses it as too short.
    contents << in.rdbuf();
    if (!in) {
        if (error)
            *error = "cannot be read";
        return std::nullopt;
    }
    return parse(contents.str(), error);
}

const std::string* MessageCatalog::find(std::string_view id) const {
    auto found = messages_.find(id);
    return found == messages_.end() ? nullptr : &found->second;
}

} // namespace foundation
