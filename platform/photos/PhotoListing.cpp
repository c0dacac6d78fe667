/*
 * Walks the folder tree, filters by name, kind and readability, and sorts what is left. The walk
 * uses error codes in place of exceptions: a folder that cannot be opened never enters the loop,
 * and an error midway ends it with the photos found so far.
 */
#include "platform/photos/PhotoListing.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <unistd.h>

namespace photos {

bool isPhotoFileName(const std::filesystem::path& name) {
    std::string extension = name.extension().string();
    // Taken as unsigned char because tolower() is undefined for negative values, which bytes of
    // non-ASCII names can be.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".jpg" || extension == ".jpeg" || extension == ".png" || extension == ".webp";
}

std::vector<PhotoFile> listPhotos(const std::filesystem::path& folder) {
    namespace fs = std::filesystem;
    std::vector<PhotoFile> photos;
    std::error_code error;
    fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, error);
    for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        const auto& entry = *it;
        const std::string name = entry.path().filename().string();
        std::error_code status;
        if (name.empty() || name[0] == '.') {
            // Skipping the entry alone would still descend into a hidden folder, so recursion is
            // turned off as well.
            if (entry.is_directory(status))
                it.disable_recursion_pending();
            continue;
        }
        // is_directory() follows the link, so only links to folders stop here; a link to a photo
        // file is still listed.
        if (entry.is_symlink(status) && entry.is_directory(status)) {
            it.disable_recursion_pending();
            continue;
        }
        if (!entry.is_regular_file(status) || !isPhotoFileName(entry.path()))
            continue;
        if (::access(entry.path().c_str(), R_OK) != 0)
            continue;
        auto modified = entry.last_write_time(status);
        auto size = entry.file_size(status);
        if (status)
            continue;
        photos.push_back({entry.path(), modified, size});
    }
    std::sort(photos.begin(), photos.end(), [](const PhotoFile& a, const PhotoFile& b) {
        return a.modified != b.modified ? a.modified > b.modified : a.path < b.path;
    });
    return photos;
}

} // namespace photos
