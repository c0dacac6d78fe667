#pragma once
// Switches the device profile's appearance (light or dark) for one test and puts the profile
// back at the end.
#include "platform/foundation/DeviceProfile.h"

namespace testsupport {

class ScopedAppearance {
public:
    ScopedAppearance() = default;
    ~ScopedAppearance() { foundation::DeviceProfile::setCurrent(saved_); }
    ScopedAppearance(const ScopedAppearance&) = delete;
    ScopedAppearance& operator=(const ScopedAppearance&) = delete;

    void appear(foundation::Appearance appearance) {
        auto profile = saved_;
        profile.appearance = appearance;
        foundation::DeviceProfile::setCurrent(profile);
    }

private:
    foundation::DeviceProfile saved_ = foundation::DeviceProfile::current();
};

} // namespace testsupport
