/*
 * Serialises writers of a shared file through an flock on a hidden neighbour, and helps them find
 * the real file behind links and clear leftovers. The constructor blocks until the lock is granted
 * and the destructor gives it up, so the lock lasts as long as the object.
 */
#include "platform/foundation/FileLock.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace foundation {

FileLock::FileLock(const fs::path& file) {
    std::string name = ".";
    name += file.filename().string();
    name += ".lock";
    const fs::path lockFile = file.parent_path() / name;
    // Close-on-exec keeps a started program from inheriting the descriptor and holding the lock; a
    // link under the lock's name is refused.
    fd_ = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    error_ = fd_ < 0 ? errno : 0;
    if (fd_ >= 0)
        while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
        }
}

FileLock::~FileLock() {
    // Closing releases the lock. The lock file stays, since removing it could let two writers lock
    // different files of the same name.
    if (fd_ >= 0)
        ::close(fd_);
}

std::string FileLock::problem() const { return std::strerror(error_); }

fs::path linkTarget(fs::path path) {
    // The limit ends a circular chain of links.
    for (int hop = 0; hop < 40; ++hop) {
        std::error_code error;
        if (!fs::is_symlink(fs::symlink_status(path, error)))
            return path;
        fs::path target = fs::read_symlink(path, error);
        if (error)
            return path;
        // A relative target is relative to the link's own folder.
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    return path;
}

void removeStaleTemporaryFiles(const fs::path& file) {
    std::string prefix = ".";
    prefix += file.filename().string();
    prefix += '.';
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(file.parent_path(), error)) {
        const std::string name = entry.path().filename().string();
        // For "state.json" the prefix has 12 characters, so only 18-character names match;
        // ".state.json.lock" is too short and survives.
        if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0)
            continue;
        const bool random = std::all_of(name.begin() + long(prefix.size()), name.end(),
                                        [](unsigned char c) { return std::isalnum(c); });
        std::error_code typeError;
        if (random && entry.is_regular_file(typeError) && !entry.is_symlink(typeError))
            fs::remove(entry.path(), typeError);
    }
}

} // namespace foundation
