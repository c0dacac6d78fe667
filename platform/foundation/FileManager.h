#pragma once
// The file manager: folder listings, existence, reading, copy, move, removal, atomic writes and
// the temporary folder. Operations that can fail return false (or nothing) and, when asked, say
// why through ERROR; none throws.
#include "platform/foundation/URL.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace foundation {

// Errors of our own beside the system's (errno) ones.
enum class FileError {
    notRegularFile = 1, // a folder, a named pipe, a device or a socket where a file's bytes were wanted
};
const std::error_category& fileErrorCategory();
[[nodiscard]] std::error_code make_error_code(FileError error);

class FileManager {
public:
    static FileManager& defaultManager();

    // The entries of FOLDER as URLs, hidden ones included ("." and ".." are not entries),
    // sorted by name; a folder's URL ends in '/'. Nothing when the folder cannot be listed.
    [[nodiscard]] std::optional<std::vector<URL>> contentsOfDirectory(const URL& folder,
                                                                      std::error_code* error = nullptr) const;

    bool fileExists(const std::filesystem::path& path, bool* isDirectory = nullptr) const;

    // The whole contents of the regular file at PATH (a link to one is followed), when it holds at
    // most MAX_BYTES. Anything else is refused without reading or waiting on it: a folder, a named
    // pipe or a device is FileError::notRegularFile, and a file larger than the limit, or one that
    // grows past it while it is read, is std::errc::file_too_large. Every file the program reads
    // from outside (photos, settings, scene files, model files) comes in this way.
    [[nodiscard]] std::optional<std::string> contentsOfRegularFile(const std::filesystem::path& path,
                                                                   std::uint64_t maxBytes,
                                                                   std::error_code* error = nullptr) const;

    // Copies a file or a folder with its contents; fails when DESTINATION exists already.
    [[nodiscard]] bool copyItem(const URL& source, const URL& destination, std::error_code* error = nullptr) const;
    // Moves (renames) an item; fails when DESTINATION exists already.
    [[nodiscard]] bool moveItem(const URL& source, const URL& destination, std::error_code* error = nullptr) const;
    // Removes a file, or a folder with everything in it; fails when there is nothing to remove.
    [[nodiscard]] bool removeItem(const URL& url, std::error_code* error = nullptr) const;
    [[nodiscard]] bool createDirectory(const URL& url, bool withIntermediateDirectories,
                                       std::error_code* error = nullptr) const;
    // Moves a damaged file out of the way, to the first free FILE.corrupt (or FILE.corrupt-N): the
    // path it went to, or nothing when it could not be moved.
    [[nodiscard]] std::optional<std::filesystem::path> moveAside(const std::filesystem::path& file) const;

    // Writes CONTENTS to PATH so that a reader sees either the old file or the whole new one,
    // never a part: a temporary file beside it is written, flushed to disk and renamed over it.
    // On failure the old file is left as it was and no temporary file remains.
    [[nodiscard]] bool writeAtomically(const std::filesystem::path& path, std::string_view contents,
                                       std::error_code* error = nullptr) const;

    // The application's own temporary folder, as a path ending in '/': a folder private to the
    // user under $TMPDIR, created when missing, and made private again when it was left open.
    // Its own, so that cleaning it touches no other program's files. When $TMPDIR is missing,
    // not a folder, or one where others could tamper with ours (another user's, or writable by
    // all without the sticky bit), the folder is made under /tmp instead; empty, with a console
    // line, when not even that can be made.
    std::string temporaryDirectory() const;
    URL temporaryDirectoryURL() const { return URL::fileURL(temporaryDirectory(), true); }
};

} // namespace foundation

template <>
struct std::is_error_code_enum<foundation::FileError> : std::true_type {};
