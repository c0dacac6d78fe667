#pragma once
// The app-services client that the analytics client, the crash reporter and the remote
// configuration share. configure() takes no arguments: it reads its settings from the bundle's
// AppServices.json, once per run:
//
//   {"projectID": "example", "analyticsCollectionEnabledByDefault": false,
//    "crashCollectionEnabledByDefault": false}
//
// The two defaults say whether collection is on while the user's switch has never been set.
// A missing or malformed file is reported in one console line and the built-in defaults hold
// (no project, both collections off), so the application carries on.
#include <mutex>
#include <optional>
#include <string>

namespace services {

struct AppServicesOptions {
    std::string projectID;
    bool analyticsCollectionEnabledByDefault = false;
    bool crashCollectionEnabledByDefault = false;
};

class AppServices {
public:
    static void configure();
    static bool isConfigured();
    // The options configure() read (the built-in defaults before it ran).
    static AppServicesOptions options();
    // Forgets the configuration, as a new process would (tests).
    static void reset();
};

} // namespace services
