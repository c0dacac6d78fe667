/*
 * Reads a version text into three numbers and compares the device profile's version with a wanted
 * one. Both profile functions parse the text afresh on each call, but they treat an unreadable one
 * differently: operatingSystemVersion() gives 0.0.0, while isOperatingSystemAtLeast() passes.
 */
#include "platform/foundation/OperatingSystemVersion.h"

#include "platform/foundation/DeviceProfile.h"

#include <charconv>
#include <tuple>

namespace foundation {

std::optional<OperatingSystemVersion> OperatingSystemVersion::fromText(std::string_view text) {
    int parts[3] = {0, 0, 0};
    const char* p = text.data();
    const char* end = p + text.size();
    for (int i = 0; i < 3; ++i) {
        // from_chars would accept a minus sign, so the digit test is what refuses "17.-5". It also
        // refuses an empty text and "17.", where a part is due but the text has ended.
        if (p == end || *p < '0' || *p > '9')
            return std::nullopt;
        auto [next, error] = std::from_chars(p, end, parts[i]);
        if (error != std::errc())
            return std::nullopt;
        p = next;
        if (p == end)
            return OperatingSystemVersion{parts[0], parts[1], parts[2]};
        if (*p++ != '.')
            return std::nullopt;
    }
    return std::nullopt; // a fourth part, or a dot at the end
}

OperatingSystemVersion operatingSystemVersion() {
    return OperatingSystemVersion::fromText(DeviceProfile::current().systemVersion).value_or(OperatingSystemVersion{});
}

bool isOperatingSystemAtLeast(OperatingSystemVersion version) {
    auto running = OperatingSystemVersion::fromText(DeviceProfile::current().systemVersion);
    if (!running)
        return true;
    // Compared part by part as numbers, major first: 17.5 is earlier than 17.10.
    return std::tie(running->majorVersion, running->minorVersion, running->patchVersion)
        >= std::tie(version.majorVersion, version.minorVersion, version.patchVersion);
}

} // namespace foundation
