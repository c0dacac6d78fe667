/*
 * Checks file operations on real files below a temporary home: listing, copying, removing, atomic
 * replacement, bounded reading and the choice of the temporary folder. A test builds its own tree
 * there, calls the shared default manager and compares the results with what is then on disk.
 * Failure shows as false or an empty optional, with the reason in a std::error_code that the
 * caller may pass. The last test changes TMPDIR between calls, so the manager must follow the
 * variable's present value and not its first answer.
 */
#include "platform/foundation/FileManager.h"
#include "support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <sys/stat.h>

using namespace foundation;
namespace fs = std::filesystem;

namespace {

class FileManagerTest : public ::testing::Test {
protected:
    testsupport::TemporaryHome home;
    FileManager& files = FileManager::defaultManager();
    // Only composes the path; the tests that use it create the folder themselves.
    fs::path folder() const { return home.path() / "folder"; }
    // The parent folder must exist already, since std::ofstream creates files but not folders.
    static void write(const fs::path& path, const std::string& text) { std::ofstream(path) << text; }
    // A file that cannot be opened reads as an empty string, so a match with a non-empty text also
    // proves that the file is there.
    static std::string read(const fs::path& path) {
        std::ifstream in(path);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

TEST_F(FileManagerTest, ListsAFolderWithHiddenEntriesAsURLs) {
    fs::create_directories(folder() / "sub");
    write(folder() / "b.mov", "");
    write(folder() / ".hidden", "");
    write(folder() / "a.png", "");
    auto entries = files.contentsOfDirectory(URL::fileURL(folder()));
    ASSERT_TRUE(entries);
    std::vector<std::string> names;
    // Folders get a slash, so the one comparison below covers the names, their sorted order and
    // which entries are folders.
    for (const auto& url : *entries)
        names.push_back(url.lastPathComponent() + (url.hasDirectoryPath() ? "/" : ""));
    EXPECT_EQ(names, (std::vector<std::string>{".hidden", "a.png", "b.mov", "sub/"}));

    std::error_code error;
    EXPECT_FALSE(files.contentsOfDirectory(URL::fileURL(home.path() / "missing"), &error));
    EXPECT_TRUE(error);
    // Nothing creates this folder, so the answer is no value rather than an empty list; the error
    // argument can be left out.
    EXPECT_EQ(files.contentsOfDirectory(URL::fileURL(home.path() / "empty-made")), std::nullopt);
}

TEST_F(FileManagerTest, CopiesRemovesAndNeverCopiesOverAnExistingItem) {
    fs::create_directories(folder());
    write(folder() / "a.png", "pixels");
    const auto source = URL::fileURL(folder() / "a.png");
    const auto copy = URL::fileURL(folder() / "copy.png", false);
    EXPECT_TRUE(files.copyItem(source, copy));
    EXPECT_EQ(read(copy.filePath()), "pixels");

    // The target's text differs from the source's, so reading it back shows which of the two
    // survived the refused copy.
    write(folder() / "other.png", "mine");
    std::error_code error;
    EXPECT_FALSE(files.copyItem(source, URL::fileURL(folder() / "other.png"), &error));
    EXPECT_EQ(read(folder() / "other.png"), "mine");

    // Starts as true, so the false expected below can only have been written by fileExists().
    bool isDirectory = true;
    EXPECT_TRUE(files.fileExists(copy.filePath(), &isDirectory));
    EXPECT_FALSE(isDirectory);
    EXPECT_TRUE(files.removeItem(copy));
    EXPECT_FALSE(files.fileExists(copy.filePath()));
    EXPECT_FALSE(files.removeItem(copy, &error)) << "nothing left to remove";
}

TEST_F(FileManagerTest, WritesAtomicallyAndLeavesTheOldFileWhenItCannot) {
    fs::create_directories(folder());
    const auto target = folder() / "settings.json";
    // The first call creates the file, the second replaces it.
    EXPECT_TRUE(files.writeAtomically(target, "one"));
    EXPECT_TRUE(files.writeAtomically(target, "two"));
    EXPECT_EQ(read(target), "two");
    std::error_code error;
    // The write does not create the parent folder; it fails and sets the error.
    EXPECT_FALSE(files.writeAtomically(home.path() / "no-such-folder" / "x.json", "three", &error));
    EXPECT_TRUE(error);
    // A folder in the way of the rename: the write fails, nothing is left behind.
    fs::create_directories(folder() / "taken" / "inside");
    EXPECT_FALSE(files.writeAtomically(folder() / "taken", "four"));
    // Only direct children are counted: settings.json and taken make 2, and a temporary file left
    // over from one of the writes would make it 3.
    int entries = 0;
    for (auto& entry : fs::directory_iterator(folder())) {
        (void)entry;
        ++entries;
    }
    EXPECT_EQ(entries, 2);
}

// Only a regular file's bytes are read, and never more than the caller's limit: a named pipe
// would block the open for ever and a link to an endless device would be read until memory ran
// out.
TEST_F(FileManagerTest, ReadsOnlyRegularFilesUpToALimit) {
    fs::create_directories(folder());
    write(folder() / "small.json", "{}");
    // 64 and 65 bytes lie on either side of the limit of 64 passed below: a file exactly as long
    // as the limit is still read.
    write(folder() / "exact.json", std::string(64, 'x'));
    write(folder() / "large.json", std::string(65, 'x'));
    fs::create_symlink(folder() / "small.json", folder() / "link.json");
    fs::create_symlink("/dev/zero", folder() / "endless.json");
    fs::create_symlink(folder() / "gone.json", folder() / "dangling.json");
    ASSERT_EQ(::mkfifo((folder() / "pipe.png").c_str(), 0600), 0);

    struct Case {
        const char* name;
        std::optional<std::string> contents;
        std::error_code error;
    };
    // Links are judged by what they lead to: link.json gives the contents of small.json, and
    // dangling.json fails just as a missing file does. The device is refused for its kind, not its
    // size.
    const Case cases[] = {
        {"small.json", "{}", {}},
        {"link.json", "{}", {}},
        {"exact.json", std::string(64, 'x'), {}},
        {"large.json", std::nullopt, std::make_error_code(std::errc::file_too_large)},
        {"endless.json", std::nullopt, FileError::notRegularFile},
        {"pipe.png", std::nullopt, FileError::notRegularFile},
        {".", std::nullopt, FileError::notRegularFile},
        {"dangling.json", std::nullopt, std::make_error_code(std::errc::no_such_file_or_directory)},
        {"missing.json", std::nullopt, std::make_error_code(std::errc::no_such_file_or_directory)},
    };
    for (const Case& c : cases) {
        std::error_code error;
        EXPECT_EQ(files.contentsOfRegularFile(folder() / c.name, 64, &error), c.contents) << c.name;
        EXPECT_EQ(error, c.error) << c.name << ": " << error.message();
    }
    // DeviceProfileTest looks for this same text on the console when a folder takes the place of
    // device.json.
    std::error_code error = FileError::notRegularFile;
    EXPECT_EQ(error.message(), "not a regular file");
}

TEST_F(FileManagerTest, TheTemporaryFolderIsOurOwnAndEndsInASeparator) {
    const std::string temporary = files.temporaryDirectory();
    ASSERT_FALSE(temporary.empty());
    EXPECT_EQ(temporary.back(), '/');
    // rfind() with position 0 can match only at the start, so a result of 0 means that the path
    // begins with this prefix.
    EXPECT_EQ(temporary.rfind(home.temporary().string(), 0), 0u) << temporary;
    EXPECT_TRUE(fs::is_directory(temporary));
    EXPECT_EQ(files.temporaryDirectory(), temporary);
    EXPECT_TRUE(files.temporaryDirectoryURL().hasDirectoryPath());
}

// A TMPDIR that is missing, not a folder, or a folder where others could tamper with ours gives
// a private folder under the system's temporary folder instead of that path itself.
TEST_F(FileManagerTest, TheTemporaryFolderIsPrivateWhateverTMPDIRNames) {
    // The mask leaves just the permission bits, which must be exactly 0700: full access for the
    // owner and none for anyone else.
    auto isPrivateFolder = [](const std::string& path) {
        struct stat info;
        return !path.empty() && path.back() == '/' && ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)
            && info.st_uid == ::getuid() && (info.st_mode & 0777) == 0700;
    };
    const fs::path base = home.path() / "roots";
    fs::create_directories(base / "open");
    // Mode 0777 without the sticky bit: any user could rename or delete what lies in this folder.
    fs::permissions(base / "open", fs::perms::all);
    fs::create_directories(base / "theirs");
    write(base / "file", "");
    fs::create_symlink(base / "gone", base / "dangling");
    std::vector<fs::path> unfit = {base / "missing", base / "file", base / "dangling", base / "open"};
    // Giving a folder to another user needs privileges, so this root joins the list only when the
    // tests run as root.
    if (::geteuid() == 0 && ::chown((base / "theirs").c_str(), 4321, 4321) == 0)
        unfit.push_back(base / "theirs");
    for (const fs::path& root : unfit) {
        ::setenv("TMPDIR", root.c_str(), 1);
        const std::string temporary = files.temporaryDirectory();
        EXPECT_EQ(temporary.rfind("/tmp/", 0), 0u) << root << " gave " << temporary;
        EXPECT_TRUE(isPrivateFolder(temporary)) << root << " gave " << temporary;
    }

    // Our own folder left open to everyone is made private again.
    ::setenv("TMPDIR", home.temporary().c_str(), 1);
    const std::string own = files.temporaryDirectory();
    // An assertion, because the lines below change permissions on this path and remove it; it has
    // to lie inside the temporary home.
    ASSERT_EQ(own.rfind(home.temporary().string(), 0), 0u) << own;
    fs::permissions(own, fs::perms::all);
    EXPECT_EQ(files.temporaryDirectory(), own);
    EXPECT_TRUE(isPrivateFolder(own));

    // Its name taken by a link: a fresh private folder beside it, the same on every call.
    fs::remove(own);
    // The path ends in a slash, so parent_path() only strips that: "/t/x/" becomes "/t/x". The
    // link thus takes the very name the folder had, and leads to a folder open to everyone.
    fs::create_symlink(base / "open", fs::path(own).parent_path());
    const std::string beside = files.temporaryDirectory();
    EXPECT_NE(beside, own);
    EXPECT_EQ(beside.rfind(home.temporary().string(), 0), 0u) << beside;
    EXPECT_TRUE(isPrivateFolder(beside));
    EXPECT_EQ(files.temporaryDirectory(), beside);
}

} // namespace
