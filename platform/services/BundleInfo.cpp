/*
 * Finds the application's display name and tracking explanation, each with a fallback. Both go
 * through one lookup that reads and parses the file again on every call, so a missing file, key or
 * text leads to the fallback.
 */
#include "platform/services/BundleInfo.h"

#include "platform/foundation/Bundle.h"
#include "platform/services/BundleJson.h"
#include "platform/foundation/Localization.h"

#include <cctype>
#include <optional>

namespace services {

namespace {

std::optional<std::string> infoText(const char* key) {
    std::string ignored; // without an Info.json the defaults below hold
    auto document = readBundleJsonObject("Info", ignored);
    const foundation::Json* value = document ? document->find(key) : nullptr;
    if (!value || !value->stringValue() || value->stringValue()->empty())
        return std::nullopt;
    return *value->stringValue();
}

} // namespace

std::string applicationDisplayName() {
    if (auto name = infoText("displayName"))
        return foundation::localized(*name);
    std::string name = foundation::Bundle::main().name();
    // The check comes first because front() on an empty string is undefined. Only the first byte
    // changes: "puzzle" becomes "Puzzle".
    if (!name.empty())
        name.front() = char(std::toupper(static_cast<unsigned char>(name.front())));
    return name;
}

std::string trackingUsageDescription() {
    if (auto text = infoText("trackingUsageDescription"))
        return foundation::localized(*text);
    return foundation::localized("Your data will be used to show you ads that suit you better.");
}

} // namespace services
