#include "platform/photos/NewFileWriter.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace photos {

namespace {

int writeAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        ssize_t written = ::write(fd, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return written < 0 ? errno : EIO;
        data += written;
        size -= static_cast<size_t>(written);
    }
    return 0;
}

// A temporary file written this long ago and held by no writer was left by a killed one. The
// time covers the moments a live writer does not hold its file: between creating and locking it,
// and between closing and renaming it.
constexpr std::time_t staleAfterSeconds = 60;

// Gives TEMPORARY the name TARGET unless TARGET exists: an atomic rename that refuses to replace,
// or, where the file system has no such rename, a hard link (which refuses the same way).
int linkExclusively(const std::string& temporary, const std::string& target) {
    if (::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return errno;
    if (::link(temporary.c_str(), target.c_str()) != 0)
        return errno;
    ::unlink(temporary.c_str());
    return 0;
}

} // namespace

std::optional<std::filesystem::path> NewFileWriter::write(const std::filesystem::path& folder, const std::string& stem,
                                                          const std::string& extension, const Fill& fill,
                                                          std::error_code& error) {
    error.clear();
    std::filesystem::create_directories(folder, error);
    if (error)
        return std::nullopt;

    std::string temporary = (folder / ("." + stem + ".XXXXXX")).string();
    int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        error = {errno, std::generic_category()};
        return std::nullopt;
    }
    // Held until the file is closed: a file no writer holds is a left-over one.
    while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
    }
    auto fail = [&](int code) -> std::optional<std::filesystem::path> {
        if (fd >= 0)
            ::close(fd);
        ::unlink(temporary.c_str());
        error = {code, std::generic_category()};
        return std::nullopt;
    };
    // mkstemp makes the file private; a photo gets the usual permissions.
    mode_t mask = ::umask(0);
    ::umask(mask);
    if (::fchmod(fd, 0666 & ~mask) != 0)
        return fail(errno);
    if (int code = fill(fd))
        return fail(code);
    if (::fsync(fd) != 0)
        return fail(errno);
    int closed = ::close(fd);
    fd = -1;
    if (closed != 0)
        return fail(errno);

    for (int number = 1; number < 10000; ++number) {
        std::string name = number == 1 ? stem : stem + " " + std::to_string(number);
        auto target = folder / (name + "." + extension);
        int code = linkExclusively(temporary, target.string());
        if (code == EEXIST)
            continue;
        if (code)
            return fail(code);
        if (int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY); dir >= 0) {
            ::fsync(dir);
            ::close(dir);
        }
        return target;
    }
    return fail(EEXIST);
}

std::optional<std::filesystem::path> NewFileWriter::write(const std::filesystem::path& folder, const std::string& stem,
                                                          const std::string& extension, std::string_view bytes,
                                                          std::error_code& error) {
    return write(
        folder, stem, extension, [bytes](int fd) { return writeAll(fd, bytes.data(), bytes.size()); }, error);
}

std::optional<std::filesystem::path> NewFileWriter::copy(const std::filesystem::path& folder, const std::string& stem,
                                                         const std::string& extension,
                                                         const std::filesystem::path& source, std::error_code& error) {
    // Looked at before opening, and again through the descriptor in case the path was swapped
    // in between; opened without blocking, since opening a named pipe would wait for a writer.
    struct stat info {};
    if (::stat(source.c_str(), &info) != 0) {
        error = {errno, std::generic_category()};
        return std::nullopt;
    }
    if (!S_ISREG(info.st_mode)) {
        error = std::make_error_code(std::errc::invalid_argument);
        return std::nullopt;
    }
    int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (in < 0) {
        error = {errno, std::generic_category()};
        return std::nullopt;
    }
    if (::fstat(in, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(in);
        error = std::make_error_code(std::errc::invalid_argument);
        return std::nullopt;
    }
    auto written = write(
        folder, stem, extension,
        [in](int fd) {
            char buffer[1 << 16];
            for (;;) {
                ssize_t got = ::read(in, buffer, sizeof buffer);
                if (got < 0 && errno == EINTR)
                    continue;
                if (got < 0)
                    return errno;
                if (got == 0)
                    return 0;
                if (int code = writeAll(fd, buffer, static_cast<size_t>(got)))
                    return code;
            }
        },
        error);
    ::close(in);
    return written;
}

void NewFileWriter::removeStaleTemporaryFiles(const std::filesystem::path& folder,
                                              const std::function<bool(std::string_view stem)>& isOurStem) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        // ".STEM.XXXXXX", as mkstemp makes it.
        if (name.size() < 9 || name.front() != '.' || name[name.size() - 7] != '.')
            continue;
        const std::string_view suffix = std::string_view(name).substr(name.size() - 6);
        if (!std::all_of(suffix.begin(), suffix.end(), [](unsigned char c) { return std::isalnum(c); })
            || !isOurStem(std::string_view(name).substr(1, name.size() - 8)))
            continue;
        const int fd = ::open(entry.path().c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
        if (fd < 0)
            continue;
        struct stat info {};
        const bool stale = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid()
                        && info.st_mtime <= std::time(nullptr) - staleAfterSeconds
                        && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        // Removed while locked, so that no writer can take it up in between.
        if (stale)
            ::unlink(entry.path().c_str());
        ::close(fd);
    }
}

} // namespace photos
