#include "platform/services/AppServices.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/Json.h"

#include <fstream>
#include <sstream>

namespace services {

namespace {

std::mutex mutex;
std::optional<AppServicesOptions> configured;

// The options in the bundle's file, or the built-in ones with the line saying why.
AppServicesOptions readOptions() {
    AppServicesOptions options;
    auto path = foundation::Bundle::main().path("AppServices", "json");
    if (!path) {
        foundation::Console::print("AppServices: the bundle has no AppServices.json; using the built-in settings");
        return options;
    }
    std::ifstream in(*path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    std::string problem;
    auto document = foundation::Json::parse(text.str(), &problem);
    if (document && !document->isObject())
        problem = "the top level is not an object";
    if (!document || !document->isObject()) {
        foundation::Console::print("AppServices: could not read " + path->string() + " (" + problem +
                                   "); using the built-in settings");
        return options;
    }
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
