#pragma once
// The error a service hands to a completion: a domain naming the service, a code and a readable
// description (what the platform's localizedDescription gives). Services report failures only
// through these; nothing is thrown across a completion.
#include <string>

namespace services {

struct Error {
    std::string domain;
    int code = 0;
    std::string description;

    const std::string& localizedDescription() const { return description; }
};

// The description every service gives while the device profile says the network is unreachable.
inline constexpr const char* offlineDescription = "The Internet connection appears to be offline.";

} // namespace services
