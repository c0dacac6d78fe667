#include "platform/foundation/StateFile.h"

#include "platform/foundation/Console.h"
#include "platform/foundation/FileLock.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/UserDirectories.h"

#include <map>
#include <mutex>
#include <vector>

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
    // The keys whose values could not be read, each with the reason ("\"key\" (too large)").
    std::vector<std::string> dropped;
};

// The parser's reason without its place, which within one member's value tells little.
std::string withoutPlace(const std::string& problem) {
    const auto colon = problem.find(": ");
    return problem.starts_with("line ") && colon != std::string::npos ? problem.substr(colon + 2) : problem;
}

// Each member is read on its own, as the device profile and the user defaults are read: a value
// the parser refuses (a number beyond a double's range, a list nested too deeply) costs only its
// key, and the answers beside it are kept.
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
    auto members = Json::memberTexts(*text, &reading.problem);
    if (!members) {
        reading.state = Reading::State::corrupt;
        return reading;
    }
    reading.state = Reading::State::read;
    for (const auto& [key, valueText] : *members) {
        std::string problem;
        if (auto value = Json::parse(valueText, &problem)) {
            reading.contents.insert_or_assign(key, std::move(*value));
        } else {
            reading.contents.erase(key);
            reading.dropped.push_back(Json(key).serialized() + " (" + withoutPlace(problem) + ")");
        }
    }
    return reading;
}

// The keys READING dropped, for a console line: "\"a\" (...) and \"b\" (...)".
std::string droppedKeys(const Reading& reading) {
    std::string keys;
    for (size_t i = 0; i < reading.dropped.size(); ++i)
        keys += (i == 0 ? "" : i + 1 == reading.dropped.size() ? " and " : ", ") + reading.dropped[i];
    return keys;
}

// The line last said about each file in this run: said once, not at every read.
std::mutex reportedMutex;
std::map<fs::path, std::string> reported;

void sayOnce(const fs::path& file, const std::string& line) {
    {
        std::lock_guard lock(reportedMutex);
        auto [entry, added] = reported.try_emplace(file, line);
        if (!added && entry->second == line)
            return;
        entry->second = line;
    }
    Console::print(line);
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
    case Reading::State::missing: forgetReport(file); return {};
    case Reading::State::read:
        if (reading.dropped.empty())
            forgetReport(file);
        else
            sayOnce(file, "Could not read " + droppedKeys(reading) + " in " + file.string()
                              + "; the other keys are kept, and the file is left as it is until the next change");
        return std::move(reading.contents);
    case Reading::State::unreadable:
        sayOnce(file, "Could not read " + file.string() + " (" + reading.problem + "); it is left as it is");
        return {};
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
    // The new file will not hold the keys that could not be read: the file as it is goes aside,
    // for a person to look at, and comes back when the new one cannot be written.
    std::optional<fs::path> aside;
    if (!reading.dropped.empty() && !(aside = FileManager::defaultManager().moveAside(target))) {
        Console::print("Could not write " + file.string() + " (" + droppedKeys(reading)
                       + " could not be read, and the file could not be moved aside)");
        return false;
    }
    change(reading.contents);
    if (!FileManager::defaultManager().writeAtomically(target, Json(reading.contents).serialized(true) + "\n",
                                                       &error)) {
        std::error_code restoring;
        if (aside)
            fs::rename(*aside, target, restoring);
        Console::print("Could not write " + file.string() + " (" + error.message() + ")");
        return false;
    }
    if (aside)
        Console::print("Could not read " + droppedKeys(reading) + " in " + file.string()
                       + "; the other keys are kept, and the file as it was is now " + aside->string());
    forgetReport(file);
    return true;
}

bool StateFile::write(const Json::Object& contents) const {
    return update([&](Json::Object& stored) {
        for (const auto& [key, value] : contents)
            stored.insert_or_assign(key, value);
    });
}

bool StateFile::remove() const {
    const fs::path file = path();
    const fs::path target = linkTarget(file);
    FileLock lock(target); // not while another copy is between its read and its write
    std::error_code error;
    fs::remove(target, error);
    forgetReport(file);
    if (error) {
        Console::print("Could not remove " + file.string() + " (" + error.message() + ")");
        return false;
    }
    return true;
}

} // namespace foundation
