#include "platform/services/BundleInfo.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Localization.h"

#include <cctype>
#include <fstream>
#include <optional>
#include <sstream>

namespace services {

namespace {

std::optional<std::string> infoText(const char* key) {
    auto path = foundation::Bundle::main().path("Info", "json");
    if (!path)
        return std::nullopt;
    std::ifstream in(*path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    auto document = foundation::Json::parse(text.str());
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
