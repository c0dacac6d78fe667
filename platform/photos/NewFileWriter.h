#pragma once
// Writes a new file into a folder without ever replacing one: the bytes go to a hidden temporary
// file beside the target, are flushed to disk, and only then get their name, by a rename that
// fails when the name is taken (then the next name is tried). A reader never sees a partial
// file under the final name, and on any failure the temporary file is removed. A writer holds a
// lock on its temporary file while it fills it, so that one a killed writer left can be told
// from one being written.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace photos {

class NewFileWriter {
public:
    // Fills an open file descriptor; returns 0 or the errno of the failure.
    using Fill = std::function<int(int fd)>;

    // Creates FOLDER (with its parents) when missing and writes the file as
    // "STEM.EXTENSION", else "STEM 2.EXTENSION", "STEM 3.EXTENSION"... The path written, or
    // nothing with ERROR set.
    [[nodiscard]] static std::optional<std::filesystem::path> write(const std::filesystem::path& folder,
                                                                    const std::string& stem,
                                                                    const std::string& extension, const Fill& fill,
                                                                    std::error_code& error);
    [[nodiscard]] static std::optional<std::filesystem::path> write(const std::filesystem::path& folder,
                                                                    const std::string& stem,
                                                                    const std::string& extension,
                                                                    std::string_view bytes, std::error_code& error);
    // Copies the file at SOURCE.
    [[nodiscard]] static std::optional<std::filesystem::path> copy(const std::filesystem::path& folder,
                                                                   const std::string& stem,
                                                                   const std::string& extension,
                                                                   const std::filesystem::path& source,
                                                                   std::error_code& error);

    // Removes the temporary files (".STEM.XXXXXX") that writers killed before their rename left in
    // FOLDER: only those whose stem IS_OUR_STEM recognises, that no writer holds, and that were
    // last written a minute ago or more. Nothing else in the folder is touched.
    static void removeStaleTemporaryFiles(const std::filesystem::path& folder,
                                          const std::function<bool(std::string_view stem)>& isOurStem);
};

} // namespace photos
