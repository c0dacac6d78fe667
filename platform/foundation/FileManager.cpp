#include "platform/foundation/FileManager.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Console.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <limits>
#include <map>
#include <mutex>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace foundation {

namespace {
bool fail(std::error_code* error, std::error_code code) {
    if (error)
        *error = code;
    return false;
}
bool fail(std::error_code* error, int errnoValue) {
    return fail(error, std::error_code(errnoValue, std::generic_category()));
}

class FileErrorCategory : public std::error_category {
public:
    const char* name() const noexcept override { return "file"; }
    std::string message(int value) const override {
        switch (static_cast<FileError>(value)) {
        case FileError::notRegularFile: return "not a regular file";
        }
        return "file error " + std::to_string(value);
    }
};

// Closes the descriptor however the read ends.
struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0)
            ::close(fd);
    }
};
} // namespace

const std::error_category& fileErrorCategory() {
    static const FileErrorCategory category;
    return category;
}

std::error_code make_error_code(FileError error) { return {static_cast<int>(error), fileErrorCategory()}; }

FileManager& FileManager::defaultManager() {
    static FileManager manager;
    return manager;
}

std::optional<std::vector<URL>> FileManager::contentsOfDirectory(const URL& folder, std::error_code* error) const {
    std::error_code code;
    fs::directory_iterator entries(folder.filePath(), code);
    if (code) {
        fail(error, code);
        return std::nullopt;
    }
    std::vector<std::pair<std::string, bool>> names;
    for (const auto& entry : entries) {
        std::error_code typeError;
        names.emplace_back(entry.path().filename().string(),
                           entry.is_directory(typeError) && !entry.is_symlink(typeError));
    }
    std::sort(names.begin(), names.end());
    std::vector<URL> urls;
    urls.reserve(names.size());
    for (const auto& [name, isDirectory] : names)
        urls.push_back(URL::fileURL(folder.filePath() / name, isDirectory));
    return urls;
}

bool FileManager::fileExists(const fs::path& path, bool* isDirectory) const {
    std::error_code code;
    const auto status = fs::status(path, code);
    if (code || !fs::exists(status))
        return false;
    if (isDirectory)
        *isDirectory = fs::is_directory(status);
    return true;
}

std::optional<std::string> FileManager::contentsOfRegularFile(const fs::path& path, std::uint64_t maxBytes,
                                                              std::error_code* error) const {
    maxBytes = std::min<std::uint64_t>(maxBytes, std::numeric_limits<size_t>::max() / 2);
    // Looked at before opening, since opening a device may already do something; and again
    // after, through the descriptor, in case the path was swapped in between. Not blocking, so
    // that opening a named pipe returns at once instead of waiting for a writer.
    struct stat info;
    if (::stat(path.c_str(), &info) != 0)
        return fail(error, errno), std::nullopt;
    if (!S_ISREG(info.st_mode))
        return fail(error, FileError::notRegularFile), std::nullopt;
    Descriptor file{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK)};
    if (file.fd < 0)
        return fail(error, errno), std::nullopt;
    if (::fstat(file.fd, &info) != 0)
        return fail(error, errno), std::nullopt;
    if (!S_ISREG(info.st_mode))
        return fail(error, FileError::notRegularFile), std::nullopt;
    if (static_cast<std::uint64_t>(info.st_size) > maxBytes)
        return fail(error, std::make_error_code(std::errc::file_too_large)), std::nullopt;

    // The size is a hint: the file may change while it is read. One byte beyond the limit is
    // enough to know it is too large.
    std::string contents;
    contents.resize(static_cast<size_t>(std::min<std::uint64_t>(std::uint64_t(info.st_size), maxBytes) + 1));
    size_t filled = 0;
    for (;;) {
        if (filled == contents.size()) {
            if (filled > maxBytes)
                return fail(error, std::make_error_code(std::errc::file_too_large)), std::nullopt;
            contents.resize(static_cast<size_t>(std::min<std::uint64_t>(std::uint64_t(filled) * 2, maxBytes + 1)));
        }
        const ssize_t got = ::read(file.fd, contents.data() + filled, contents.size() - filled);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return fail(error, errno), std::nullopt;
        if (got == 0)
            break;
        filled += static_cast<size_t>(got);
    }
    if (filled > maxBytes)
        return fail(error, std::make_error_code(std::errc::file_too_large)), std::nullopt;
    contents.resize(filled);
    return contents;
}

bool FileManager::copyItem(const URL& source, const URL& destination, std::error_code* error) const {
    std::error_code code;
    if (fs::exists(fs::symlink_status(destination.filePath(), code)))
        return fail(error, EEXIST);
    fs::copy(source.filePath(), destination.filePath(), fs::copy_options::recursive | fs::copy_options::copy_symlinks,
             code);
    return code ? fail(error, code) : true;
}

bool FileManager::moveItem(const URL& source, const URL& destination, std::error_code* error) const {
    std::error_code code;
    if (fs::exists(fs::symlink_status(destination.filePath(), code)))
        return fail(error, EEXIST);
    fs::rename(source.filePath(), destination.filePath(), code);
    return code ? fail(error, code) : true;
}

bool FileManager::removeItem(const URL& url, std::error_code* error) const {
    std::error_code code;
    if (!fs::exists(fs::symlink_status(url.filePath(), code)))
        return fail(error, ENOENT);
    fs::remove_all(url.filePath(), code);
    return code ? fail(error, code) : true;
}

bool FileManager::createDirectory(const URL& url, bool withIntermediateDirectories, std::error_code* error) const {
    std::error_code code;
    if (withIntermediateDirectories) {
        fs::create_directories(url.filePath(), code);
        return code ? fail(error, code) : true;
    }
    if (!fs::create_directory(url.filePath(), code))
        return fail(error, code ? code : std::error_code(EEXIST, std::generic_category()));
    return true;
}

bool FileManager::writeAtomically(const fs::path& path, std::string_view contents, std::error_code* error) const {
    const fs::path folder = path.parent_path().empty() ? fs::path(".") : path.parent_path();
    // Hidden and beside the target, so the rename stays on one file system.
    std::string temporary = folder.string();
    temporary += "/.";
    temporary += path.filename().string();
    temporary += ".XXXXXX";
    const int fd = mkstemp(temporary.data());
    if (fd < 0)
        return fail(error, errno);
    auto abandon = [&](int errnoValue) {
        ::close(fd);
        ::unlink(temporary.c_str());
        return fail(error, errnoValue);
    };
    const char* data = contents.data();
    size_t left = contents.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, left);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return abandon(written < 0 ? errno : EIO);
        data += written;
        left -= static_cast<size_t>(written);
    }
    // mkstemp makes the file private; a settings or image file gets the usual permissions.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    if (::fchmod(fd, 0666 & ~mask) != 0 || ::fsync(fd) != 0)
        return abandon(errno);
    if (::close(fd) != 0) {
        const int saved = errno;
        ::unlink(temporary.c_str());
        return fail(error, saved);
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        const int saved = errno;
        ::unlink(temporary.c_str());
        return fail(error, saved);
    }
    // Make the rename itself durable.
    if (const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

namespace {

// A folder in which a folder of ours stays private: one that belongs to us or to the system,
// and, where others may write in it, one with the sticky bit, so that they cannot rename or
// remove what is ours. TMPDIR may name another user's folder, a file, or nothing at all.
bool isSafeParent(const fs::path& folder) {
    struct stat info;
    if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        return false;
    if (info.st_uid != ::getuid() && info.st_uid != 0)
        return false;
    if ((info.st_mode & (S_IWGRP | S_IWOTH)) && !(info.st_mode & S_ISVTX))
        return false;
    return ::access(folder.c_str(), W_OK | X_OK) == 0;
}

// FOLDER as a real folder of ours that only we can use: made when missing, made private again
// when it was left open to others. False when the name is taken by a link or by someone else.
bool makePrivateFolder(const fs::path& folder) {
    ::mkdir(folder.c_str(), 0700);
    struct stat info;
    if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid())
        return false;
    return (info.st_mode & 077) == 0 || ::chmod(folder.c_str(), 0700) == 0;
}

} // namespace

std::string FileManager::temporaryDirectory() const {
    std::vector<fs::path> roots;
    if (const char* base = std::getenv("TMPDIR"); base && *base == '/')
        roots.emplace_back(base);
    roots.emplace_back("/tmp"); // the system's, when TMPDIR is missing or not fit
    for (const fs::path& root : roots) {
        if (!isSafeParent(root))
            continue;
        const fs::path own = root / (Bundle::main().name() + "-" + std::to_string(::getuid()));
        if (makePrivateFolder(own))
            return own.string() + "/";
        // The name is taken (another user could have put a link or a folder of theirs there
        // first): a fresh folder of ours beside it, made once per root, so that every call of
        // the run names the same folder.
        static std::mutex mutex;
        static std::map<std::string, std::string> fallbacks;
        std::lock_guard lock(mutex);
        auto& fallback = fallbacks[root.string()];
        if (!fallback.empty() && makePrivateFolder(fallback))
            return fallback + "/";
        std::string made = (root / (Bundle::main().name() + "-XXXXXX")).string();
        if (::mkdtemp(made.data())) {
            fallback = made;
            return fallback + "/";
        }
    }
    Console::print("FileManager: no private temporary folder can be made in $TMPDIR or /tmp");
    return {};
}

std::optional<fs::path> FileManager::moveAside(const fs::path& file) const {
    for (int attempt = 0; attempt < 100; ++attempt) {
        fs::path aside = file;
        aside += attempt == 0 ? ".corrupt" : ".corrupt-" + std::to_string(attempt);
        std::error_code error;
        if (fs::exists(fs::symlink_status(aside, error)))
            continue;
        fs::rename(file, aside, error);
        if (error)
            return std::nullopt;
        return aside;
    }
    return std::nullopt;
}

} // namespace foundation
