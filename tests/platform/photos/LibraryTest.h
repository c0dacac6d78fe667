#pragma once
// The fixture of the photo-library tests: a screen test whose device profile points the library
// at the temporary home's pictures folder; the profile is put back afterwards.
#include "support/ScreenTest.h"

#include "platform/foundation/DeviceProfile.h"

namespace testsupport {

class LibraryTest : public ScreenTest {
protected:
    LibraryTest() : saved_(foundation::DeviceProfile::current()) {
        auto profile = saved_;
        profile.photoLibraryFolder = home.pictures();
        profile.photoAccessRestricted = false;
        foundation::DeviceProfile::setCurrent(profile);
    }
    ~LibraryTest() override { foundation::DeviceProfile::setCurrent(saved_); }

    void restrictPhotoAccess(bool restricted) {
        auto profile = foundation::DeviceProfile::current();
        profile.photoAccessRestricted = restricted;
        foundation::DeviceProfile::setCurrent(profile);
    }

private:
    foundation::DeviceProfile saved_;
};

} // namespace testsupport
