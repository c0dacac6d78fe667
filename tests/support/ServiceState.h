#pragma once
// The services as a new process of the application finds them, and the device profile changed in
// place: shared by the services' own tests and the launch tests.
#include "platform/foundation/DeviceProfile.h"
#include "platform/services/Analytics.h"
#include "platform/services/AppServices.h"
#include "platform/services/ConsentInformation.h"
#include "platform/services/CrashReporter.h"
#include "platform/services/MediatedNetworks.h"
#include "platform/services/MobileAds.h"
#include "platform/services/RemoteConfig.h"
#include "platform/services/TrackingAuthorization.h"

#include <functional>

namespace testsupport {

// Forgets what the services keep for one run only (configuration, ad-network start, the mediated
// networks' settings, remote configuration).
inline void forgetServicesRun() {
    services::AppServices::reset();
    services::MobileAds::shared().reset();
    services::MediatedNetworks::reset();
    services::RemoteConfig::remoteConfig().reset();
}

// Reads what the services keep across runs again from the home's files, as a relaunch would.
inline void reloadServiceFiles() {
    services::ConsentInformation::shared().reload();
    services::TrackingAuthorization::shared().reload();
    services::Analytics::reload();
    services::CrashReporter::reload();
}

inline void changeProfile(const std::function<void(foundation::DeviceProfile&)>& change) {
    auto profile = foundation::DeviceProfile::current();
    change(profile);
    foundation::DeviceProfile::setCurrent(profile);
}

} // namespace testsupport
