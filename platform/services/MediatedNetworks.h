#pragma once
// The privacy settings of the networks that the ad-network client mediates, one role each:
// the first takes a user-consent flag, the second an advertiser-tracking-enabled flag, the third
// a GDPR consent (true: consent given). Each is unset until someone sets it, is kept for the run
// only, and may be set and read from any thread.
#include <optional>
#include <string>
#include <vector>

namespace services {

class MediatedNetworks {
public:
    static void setUserConsent(bool hasConsent);
    static void setAdvertiserTrackingEnabled(bool enabled);
    static void setGDPRConsent(bool consent);

    [[nodiscard]] static std::optional<bool> userConsent();
    [[nodiscard]] static std::optional<bool> advertiserTrackingEnabled();
    [[nodiscard]] static std::optional<bool> gdprConsent();

    // The adapters the ad-network client reports at its start.
    static std::vector<std::string> adapterNames();
    // Unsets all three, as a new process would (tests).
    static void reset();
};

} // namespace services
