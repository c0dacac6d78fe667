#pragma once
// The photos of a library folder: the JPEG, PNG and WebP files in it and in its subfolders,
// newest first (by modification time; the path breaks ties, so the order is stable). Hidden
// entries (a name starting with '.') and entries that cannot be read are skipped, as are
// symbolic links to folders, so a link back up the tree cannot loop.
#include <cstdint>
#include <filesystem>
#include <vector>

namespace photos {

struct PhotoFile {
    std::filesystem::path path;
    std::filesystem::file_time_type modified;
    std::uintmax_t size = 0;
};

// Nothing (an empty list) when the folder is missing or cannot be listed.
std::vector<PhotoFile> listPhotos(const std::filesystem::path& folder);

// Whether a file name has a photo extension the library shows (any letter case).
bool isPhotoFileName(const std::filesystem::path& name);

} // namespace photos
