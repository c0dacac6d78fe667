#include "platform/foundation/StateFile.h"

#include "platform/foundation/Console.h"
#include "platform/foundation/FileLock.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/UserDirectories.h"

#include <map>
#include <mutex>

namespace fs = std::filesystem;

namespace foundation {

namespace {

// State files are a few hundred bytes; anything far larger is not ours.
constexpr std::uint64_t largestStateFile = 1 << 20;

// What reading the file found.
struct Reading {
    enum class State { missing, read, corrupt, unreadable } state = State::missing;
    Json::Object contents;
    std::string problem;
};

Reading readFile(const fs::path& target) {
    Reading reading;
    std::error_code error;
    auto text = FileManager::defaultManager().contentsOfRegularFile(target, largestStateFile, &error);
    if (!text) {
        if (error != std::errc::no_such_file_or_directory) {
            reading.state = Reading::State::unreadable;
            reading.problem = error.message();
        }
        return reading;
    }
    auto document = Json::parse(*text, &reading.problem);
    if (document && document->isObject()) {
        reading.state = Reading::State::read;
        reading.contents = std::move(*document->objectValue());
    } else {
        reading.state = Reading::State::corrupt;
        if (document)
            reading.problem = "the top level is not an object";
    }
    return reading;
}

// The files found unreadable in this run, with the reason: said once, not at every read.
std::mutex reportedMutex;
std::map<fs::path, std::string> reported;

void reportUnreadable(const fs::path& file, const std::string& problem) {
    {
        std::lock_guard lock(reportedMutex);
        auto [entry, added] = reported.try_emplace(file, problem);
        if (!added && entry->second == problem)
            return;
        entry->second = problem;
    }
    Console::print("Could not read " + file.string() + " (" + problem + "); it is left as it is");
}

void forgetReport(const fs::path& file) {
    std::lock_guard lock(reportedMutex);
    reported.erase(file);
}

// Moves a damaged file aside, with its console line; false when it could not be moved.
bool moveAside(const fs::path& file, const fs::path& target, const std::string& problem) {
    const auto aside = FileManager::defaultManager().moveAside(target);
    Console::print(
        "Could not read " + file.string() + " (" + problem + "); "
        + (aside ? "starting afresh, the file was moved to " + aside->string() : "the file could not be moved aside"));
    return aside.has_value();
}

} // namespace

fs::path StateFile::path() const { return UserDirectories::applicationDataDirectory() / name_; }

Json::Object StateFile::read() const {
    const fs::path file = path();
    const fs::path target = linkTarget(file);
    std::error_code error;
    if (!fs::is_directory(target.parent_path(), error))
        return {};
    FileLock lock(target); // a damaged file is moved aside only while no other copy writes
    Reading reading = readFile(target);
    switch (reading.state) {
    case Reading::State::missing:
    case Reading::State::read: forgetReport(file); return std::move(reading.contents);
    case Reading::State::unreadable: reportUnreadable(file, reading.problem); return {};
    case Reading::State::corrupt: moveAside(file, target, reading.problem); return {};
    }
    return {};
}

bool StateFile::update(const std::function<void(Json::Object&)>& change) const {
    const fs::path file = path();
    const fs::path target = linkTarget(file);
    std::error_code error;
    fs::create_directories(target.parent_path(), error);
    FileLock lock(target);
    if (!lock.held()) {
        Console::print("Could not write " + file.string() + " (" + (error ? error.message() : lock.problem()) + ")");
        return false;
    }
    removeStaleTemporaryFiles(target);
    Reading reading = readFile(target);
    if (reading.state == Reading::State::unreadable) {
        Console::print("Could not write " + file.string() + " (it cannot be read: " + reading.problem
                       + "); it is left as it is");
        return false;
    }
    if (reading.state == Reading::State::corrupt && !moveAside(file, target, reading.problem))
        return false;
    change(reading.contents);
    if (!FileManager::defaultManager().writeAtomically(target, Json(reading.contents).serialized(true) + "\n",
                                                       &error)) {
        Console::print("Could not write " + file.string() + " (" + error.message() + ")");
        return false;
    }
    forgetReport(file);
    return true;
}

bool StateFile::write(const Json::Object& contents) const {
    return update([&](Json::Object& stored) {
        for (const auto& [key, value] : contents)
            stored.insert_or_assign(key, value);
    });
}

} // namespace foundation
