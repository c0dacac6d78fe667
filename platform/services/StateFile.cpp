/*
 * Loads and saves one JSON object per file, turning each failure into a console line and a plain
 * return value. read() passes the file through a chain of checks that leaves either a document or
 * a problem text, and a problem sends the file aside.
 */
#include "platform/services/StateFile.h"

#include "platform/foundation/Console.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/UserDirectories.h"

#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace services {

namespace {

// State files are a few hundred bytes; anything far larger is not ours.
constexpr std::uintmax_t largestStateFile = 1 << 20;

} // namespace

fs::path StateFile::path() const { return foundation::UserDirectories::applicationDataDirectory() / name_; }

foundation::Json::Object StateFile::read() const {
    const fs::path file = path();
    std::error_code error;
    // symlink_status() does not follow links, so a symbolic link fails the regular-file test below
    // and is moved aside itself, whatever it points to.
    const auto status = fs::symlink_status(file, error);
    if (status.type() == fs::file_type::not_found)
        return {};
    std::string problem;
    std::optional<foundation::Json> document;
    if (!fs::is_regular_file(status)) {
        problem = "not a regular file";
    } else if (fs::file_size(file, error) > largestStateFile || error) {
        // On failure file_size() returns the largest possible value, which also passes the size
        // comparison, so the error is looked at first to choose the right text.
        problem = error ? error.message() : "too large";
    } else {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        if (!in)
            problem = "cannot be read";
        else if (document = foundation::Json::parse(text.str(), &problem); document && !document->isObject()) {
            problem = "the top level is not an object";
            // Dropping the document sends valid JSON such as [1, 2] down the same path as a parse
            // failure.
            document.reset();
        }
    }
    if (document)
        return *document->objectValue();
    const auto aside = foundation::FileManager::defaultManager().moveAside(file);
    foundation::Console::print("Could not read " + file.string() + " (" + problem + "); starting afresh" +
                               (aside ? ", the file was moved to " + aside->string()
                                      : ", the file could not be moved aside"));
    return {};
}

bool StateFile::write(const foundation::Json::Object& contents) const {
    const fs::path file = path();
    std::error_code error;
    fs::create_directories(file.parent_path(), error);
    // create_directories() also returns false when the folder already exists, so the error code
    // decides, not the result. If it is set, nothing is written and the same code supplies the
    // message below.
    if (!error && foundation::FileManager::defaultManager().writeAtomically(
                      file, foundation::Json(contents).serialized(true) + "\n", &error))
        return true;
    foundation::Console::print("Could not write " + file.string() + " (" + error.message() + ")");
    return false;
}

} // namespace services
