/*
 * Checks each event and appends it as one JSON line to a log in the application's data folder.
 * logEvent filters by configuration, name and the collection switch, then appendWhole does the
 * file work: it takes the file lock, inspects the log, moves it away if it is damaged or full, and
 * writes. Two locks nest in a fixed order, logMutex between threads first and then the file lock
 * between processes. File problems travel back as text, empty meaning success, so logEvent alone
 * decides what is printed about a lost event.
 */
#include "platform/services/Analytics.h"

#include "platform/foundation/Console.h"
#include "platform/foundation/FileLock.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/UserDirectories.h"
#include "platform/services/AppServices.h"
#include "platform/services/CollectionSwitch.h"
#include "platform/foundation/StateFile.h"

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace services {

namespace {

// Built on first use, which the language makes safe between threads. The default is passed as a
// function, so it comes from the app-services options at the moment the switch asks for it.
CollectionSwitch& collection() {
    static CollectionSwitch instance("analytics.json",
                                     [] { return AppServices::options().analyticsCollectionEnabledByDefault; });
    return instance;
}

// Held by logEvent around the append; it also guards the failureReported flag there.
std::mutex logMutex;

std::string timestampNow() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    // The remainder keeps only the part below a second: 5123 ms since the epoch gives 123. Both
    // parts come from the same reading of the clock, so they belong together.
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm utc{};
    ::gmtime_r(&seconds, &utc);
    char text[64];
    // tm_year counts from 1900 and tm_mon from 0, so December, stored as 11, is written as 12.
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, int(millis));
    return text;
}

// Whether the file ends with a newline (or is empty): a cut-off last line means it is damaged.
bool endsCleanly(int fd, off_t size) {
    if (size == 0)
        return true;
    char last = 0;
    // pread takes an explicit offset, so one byte is read however long the log is. A failed read
    // counts as damage too.
    return ::pread(fd, &last, 1, size - 1) == 1 && last == '\n';
}

// Moves a full log to the one older log kept beside it (replacing the log before), so that the
// records stay bounded.
std::string rollOver(const fs::path& file) {
    std::error_code error;
    // The file lock is still held here, so no other copy can append between the size check and the
    // rename.
    fs::rename(file, fs::path(file) += ".1", error);
    return error ? "it could not be rolled over: " + error.message() : std::string();
}

// Appends LINE whole, or leaves the file as it was. Returns the problem, or nothing. Taken under
// the lock beside the log, which every copy of the program takes to append: a line another copy
// is appending is never taken for a cut-off one.
std::string appendWhole(const fs::path& file, const std::string& line) {
    std::error_code error;
    fs::create_directories(file.parent_path(), error);
    foundation::FileLock lock(file);
    // A folder that could not be created is the likelier cause of a missing lock, so its message
    // goes first.
    if (!lock.held())
        return error ? error.message() : lock.problem();
    // A pass that moves the log away starts again with a newly created, empty file, which passes
    // both checks below. Normally the second pass therefore writes the line.
    for (int attempt = 0; attempt < 3; ++attempt) {
        // Reading is needed for the check of the last byte. O_NOFOLLOW makes the open fail when
        // the log's own name is a symbolic link, and 0600 lets only the owner read a new log.
        int fd = ::open(file.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0)
            return std::strerror(errno);
        struct stat info {};
        if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
            ::close(fd);
            return "not a regular file";
        }
        if (!endsCleanly(fd, info.st_size)) {
            ::close(fd);
            const auto aside = foundation::FileManager::defaultManager().moveAside(file);
            foundation::Console::print(
                "Analytics: " + file.string() + " ends in a cut-off line; "
                + (aside ? "it was moved to " + aside->string() : "it could not be moved aside"));
            if (!aside)
                return "damaged";
            continue;
        }
        // With 1048500 bytes in the log, a line of 76 bytes just fits the limit of 1048576 and one
        // of 77 rolls it over. An empty log is exempt: a line longer than the limit would
        // otherwise roll over on every pass and never be written.
        if (info.st_size > 0 && std::uint64_t(info.st_size) + line.size() > Analytics::largestEventLog) {
            ::close(fd);
            if (std::string problem = rollOver(file); !problem.empty())
                return problem;
            continue;
        }
        const char* data = line.data();
        size_t left = line.size();
        while (left > 0) {
            // write may take only part of the line, so the loop goes on from where it stopped; an
            // interrupted call is simply repeated.
            ssize_t written = ::write(fd, data, left);
            if (written < 0 && errno == EINTR)
                continue;
            // Zero is treated as a failure, because retrying it could loop for ever.
            if (written <= 0) {
                std::string problem = written < 0 ? std::strerror(errno) : "nothing could be written";
                // Take back a part of the line, so the log stays whole lines.
                if (::ftruncate(fd, info.st_size) != 0)
                    problem += " (and the part written could not be taken back)";
                ::close(fd);
                return problem;
            }
            data += written;
            left -= size_t(written);
        }
        ::close(fd);
        return {};
    }
    // Reached only when all three passes had to move the log away.
    return "damaged";
}

} // namespace

void Analytics::setAnalyticsCollectionEnabled(bool enabled) { collection().setEnabled(enabled); }
bool Analytics::isAnalyticsCollectionEnabled() { return collection().isEnabled(); }
void Analytics::reload() { collection().reload(); }

fs::path Analytics::eventLogPath() {
    return foundation::UserDirectories::applicationDataDirectory() / "analytics-events.jsonl";
}

// For example "level_2" passes, while "2_level" and an empty name do not.
bool Analytics::isValidEventName(const std::string& name) {
    if (name.empty() || name.size() > 40 || !std::isalpha(static_cast<unsigned char>(name.front())))
        return false;
    // The characters are taken as unsigned because the ctype functions are undefined for negative
    // values. The test against 127 refuses bytes that some locales count as letters.
    for (unsigned char c : name)
        if (!(std::isalnum(c) || c == '_') || c > 127)
            return false;
    return true;
}

void Analytics::logEvent(const std::string& name, const foundation::Json::Object& parameters) {
    if (!AppServices::isConfigured()) {
        foundation::Console::print("Analytics: event \"" + name + "\" dropped: the app services are not configured");
        return;
    }
    if (!isValidEventName(name)) {
        foundation::Console::print(
            "Analytics: event name \"" + name
            + "\" is not 1 to 40 letters, digits and underscores starting with a letter; dropped");
        return;
    }
    if (!isAnalyticsCollectionEnabled())
        return;
    // The time is taken before the lock, so lines from two threads may stand slightly out of time
    // order.
    foundation::Json::Object record{{"time", timestampNow()}, {"name", name}, {"parameters", parameters}};
    std::lock_guard lock(logMutex);
    const fs::path file = eventLogPath();
    // The closing newline is what endsCleanly looks for on the next append.
    std::string problem = appendWhole(file, foundation::Json(record).serialized() + "\n");
    // Said once a run: on a full disk every event would fail the same way.
    static bool failureReported = false;
    // The exchange runs only when there is a problem, so successful events leave the flag unset.
    if (!problem.empty() && !std::exchange(failureReported, true))
        foundation::Console::print("Analytics: could not record event \"" + name + "\" in " + file.string() + " ("
                                   + problem
                                   + "); events that cannot be recorded are dropped without a word for the "
                                     "rest of this run");
}

} // namespace services
