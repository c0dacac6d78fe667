#pragma once
// The analytics client. Events are kept on this machine only: while collection is on, each
// logged event is appended as one JSON line to analytics-events.jsonl in the application's data
// folder, {"time": "2026-12-17T04:24:15.123Z", "name": "...", "parameters": {...}}; while it is
// off, events are dropped. The collection switch is kept across runs (analytics.json); until it
// has been set, the app-services settings give its default.
//
// Events are dropped, with one console line, before AppServices::configure() and when the name
// is not 1 to 40 letters, digits and underscores starting with a letter. A line is appended
// whole or not at all, under the lock beside the log that every copy of the program takes; a log
// whose last line was cut off is moved aside first. A log that would grow past largestEventLog
// bytes becomes the one older log kept (analytics-events.jsonl.1, replacing the one before), and
// a new log is begun. An event that cannot be recorded (a full disk) is dropped; the first one of
// a run prints one console line. Safe from any thread.
#include "platform/foundation/Json.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace services {

class Analytics {
public:
    static constexpr std::uint64_t largestEventLog = 1 << 20;

    static void setAnalyticsCollectionEnabled(bool enabled);
    static bool isAnalyticsCollectionEnabled();

    static void logEvent(const std::string& name, const foundation::Json::Object& parameters = {});

    static std::filesystem::path eventLogPath();
    static bool isValidEventName(const std::string& name);
    // Reads the collection switch again, as a relaunch would (tests).
    static void reload();
};

} // namespace services
