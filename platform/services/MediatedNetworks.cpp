/*
 * Keeps three optional flags in one process-wide Settings object guarded by a single mutex. The
 * public setters and getters pass a member pointer to set() or get(), which take the lock and
 * touch just that field. A flag reads as nullopt until it is set, so an explicit false stays
 * distinct from never asked.
 */
#include "platform/services/MediatedNetworks.h"

#include <mutex>

namespace services {

namespace {

struct Settings {
    std::mutex mutex;
    std::optional<bool> userConsent;
    std::optional<bool> advertiserTracking;
    std::optional<bool> gdprConsent;
};

Settings& settings() {
    static Settings* instance = new Settings(); // lives for the whole run
    return *instance;
}

void set(std::optional<bool> Settings::*member, bool value) {
    auto& s = settings();
    std::lock_guard lock(s.mutex);
    s.*member = value;
}

std::optional<bool> get(std::optional<bool> Settings::*member) {
    auto& s = settings();
    std::lock_guard lock(s.mutex);
    return s.*member;
}

} // namespace

void MediatedNetworks::setUserConsent(bool hasConsent) { set(&Settings::userConsent, hasConsent); }
void MediatedNetworks::setAdvertiserTrackingEnabled(bool enabled) { set(&Settings::advertiserTracking, enabled); }
void MediatedNetworks::setGDPRConsent(bool consent) { set(&Settings::gdprConsent, consent); }
std::optional<bool> MediatedNetworks::userConsent() { return get(&Settings::userConsent); }
std::optional<bool> MediatedNetworks::advertiserTrackingEnabled() { return get(&Settings::advertiserTracking); }
std::optional<bool> MediatedNetworks::gdprConsent() { return get(&Settings::gdprConsent); }

std::vector<std::string> MediatedNetworks::adapterNames() {
    return {"UserConsentNetwork", "AdvertiserTrackingNetwork", "GDPRConsentNetwork"};
}

// Clears the three flags under one lock, so a concurrent set() lands wholly before or after it.
// Calling set() or get() from here would deadlock, as std::mutex is not recursive.
void MediatedNetworks::reset() {
    auto& s = settings();
    std::lock_guard lock(s.mutex);
    s.userConsent.reset();
    s.advertiserTracking.reset();
    s.gdprConsent.reset();
}

} // namespace services
