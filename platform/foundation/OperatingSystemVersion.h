#pragma once
// The running system's version, as the platform's availability test sees it: the device
// profile's system version text ("17.5"), read as major.minor.patch with missing parts 0.
//   if (!foundation::isOperatingSystemAtLeast({15, 0, 0})) hideTheTile();
#include <optional>
#include <string_view>

namespace foundation {

struct OperatingSystemVersion {
    int majorVersion = 0;
    int minorVersion = 0;
    int patchVersion = 0;

    // "17", "17.5" or "17.5.1": one to three parts of digits, separated by single dots, each
    // within an int. Nothing for any other text.
    [[nodiscard]] static std::optional<OperatingSystemVersion> fromText(std::string_view text);
};

OperatingSystemVersion operatingSystemVersion();
// True when the running system is this version or later. A version text that does not read as
// numbers counts as the current system (the test passes), as on the platform, where the running
// system always has a version.
bool isOperatingSystemAtLeast(OperatingSystemVersion version);

} // namespace foundation
