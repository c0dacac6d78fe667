/*
 * Holds the one set of app-services options for the process. configure() fills it from the
 * bundle's JSON, the other methods read or clear it, and one mutex guards every access.
 */
#include "platform/services/AppServices.h"

#include "platform/foundation/Console.h"
#include "platform/services/BundleJson.h"

namespace services {

namespace {

// Not recursive: code run under it, readOptions included, must not call back into AppServices.
std::mutex mutex;
std::optional<AppServicesOptions> configured;

// The options in the bundle's file, or the built-in ones with the line saying why.
AppServicesOptions readOptions() {
    AppServicesOptions options;
    std::string problem;
    auto document = readBundleJsonObject("AppServices", problem);
    if (!document) {
        foundation::Console::print("AppServices: " + problem + "; using the built-in settings");
        return options;
    }
    // Each key stands alone: a missing one, or one of the wrong type, keeps its built-in value
    // without affecting the others.
    if (auto value = document->find("projectID"); value && value->stringValue())
        options.projectID = *value->stringValue();
    if (auto value = document->find("analyticsCollectionEnabledByDefault"); value && value->boolValue())
        options.analyticsCollectionEnabledByDefault = *value->boolValue();
    if (auto value = document->find("crashCollectionEnabledByDefault"); value && value->boolValue())
        options.crashCollectionEnabledByDefault = *value->boolValue();
    return options;
}

} // namespace

void AppServices::configure() {
    std::lock_guard lock(mutex);
    if (configured) {
        foundation::Console::print("AppServices: already configured; the second call is ignored");
        return;
    }
    // Set even when the file could not be read, so isConfigured() is then true with the built-in
    // settings. The mutex is held during the read, so a concurrent caller waits for the result.
    configured = readOptions();
}

bool AppServices::isConfigured() {
    std::lock_guard lock(mutex);
    return configured.has_value();
}

AppServicesOptions AppServices::options() {
    std::lock_guard lock(mutex);
    return configured.value_or(AppServicesOptions{});
}

void AppServices::reset() {
    std::lock_guard lock(mutex);
    configured.reset();
}

} // namespace services
