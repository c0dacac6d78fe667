#pragma once
// What lets several copies of the program share a small file that each replaces whole (the user
// defaults, the state files, the analytics log): an exclusive lock taken around every
// read-change-write, the file a write through a link replaces, and the removal of the temporary
// files a killed writer left behind.
//
// The lock is on a hidden file beside the shared one (".NAME.lock"), not on the file itself,
// which each atomic write replaces. It is a flock(): each FileLock opens the lock file afresh, so
// two threads of one program wait for each other as two programs do.
#include <filesystem>
#include <string>

namespace foundation {

class FileLock {
public:
    // Waits until the lock beside FILE is held (or cannot be taken: see held()).
    [[nodiscard]] explicit FileLock(const std::filesystem::path& file);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    bool held() const { return fd_ >= 0; }
    // Why the lock file could not be opened.
    std::string problem() const;

private:
    int fd_ = -1;
    int error_ = 0;
};

// The file a write through PATH replaces: the end of a chain of links, or PATH itself.
std::filesystem::path linkTarget(std::filesystem::path path);

// Removes the hidden temporary files (".NAME.XXXXXX") that a writer killed before its rename left
// beside FILE. Call it with FILE's lock held: no live writer has one then.
void removeStaleTemporaryFiles(const std::filesystem::path& file);

} // namespace foundation
