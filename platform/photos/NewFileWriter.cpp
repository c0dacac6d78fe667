#include "platform/photos/NewFileWriter.h"

#include <cerrno>
#include <fcntl.h>
#include <stdio.h>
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
    return write(folder, stem, extension, [bytes](int fd) { return writeAll(fd, bytes.data(), bytes.size()); }, error);
}

std::optional<std::filesystem::path> NewFileWriter::copy(const std::filesystem::path& folder, const std::string& stem,
                                                         const std::string& extension,
                                                         const std::filesystem::path& source, std::error_code& error) {
    int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        error = {errno, std::generic_category()};
        return std::nullopt;
    }
    struct stat info {};
    if (::fstat(in, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(in);
        error = std::make_error_code(std::errc::invalid_argument);
        return std::nullopt;
    }
    auto written = write(folder, stem, extension, [in](int fd) {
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
    }, error);
    ::close(in);
    return written;
}

} // namespace photos
