#include "platform/foundation/OperatingSystemVersion.h"

#include "platform/foundation/DeviceProfile.h"

#include <charconv>
#include <optional>
#include <string>
#include <tuple>

namespace foundation {

namespace {

std::optional<OperatingSystemVersion> parse(const std::string& text) {
    if (text.empty())
        return std::nullopt;
    int parts[3] = {0, 0, 0};
    const char* p = text.data();
    const char* end = p + text.size();
    for (int i = 0; i < 3 && p < end; ++i) {
        auto [next, error] = std::from_chars(p, end, parts[i]);
        if (error != std::errc() || parts[i] < 0)
            return std::nullopt;
        p = next;
        if (p < end && *p++ != '.')
            return std::nullopt;
    }
    if (p != end)
        return std::nullopt;
    return OperatingSystemVersion{parts[0], parts[1], parts[2]};
}

} // namespace

OperatingSystemVersion operatingSystemVersion() {
    return parse(DeviceProfile::current().systemVersion).value_or(OperatingSystemVersion{});
}

bool isOperatingSystemAtLeast(OperatingSystemVersion version) {
    auto running = parse(DeviceProfile::current().systemVersion);
    if (!running)
        return true;
    return std::tie(running->majorVersion, running->minorVersion, running->patchVersion) >=
           std::tie(version.majorVersion, version.minorVersion, version.patchVersion);
}

} // namespace foundation
