#pragma once
// The crash reporter: its collection switch, kept across runs (crash-reporter.json in the
// application's data folder); until it has been set, the app-services settings give its default.
// Nothing is collected or sent anywhere. Safe from any thread.
namespace services {

class CrashReporter {
public:
    static void setCrashlyticsCollectionEnabled(bool enabled);
    static bool isCrashlyticsCollectionEnabled();
    // Reads the switch again, as a relaunch would (tests).
    static void reload();
};

} // namespace services
