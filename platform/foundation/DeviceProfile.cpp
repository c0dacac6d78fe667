#include "platform/foundation/DeviceProfile.h"

#include "platform/foundation/UserDirectories.h"

#include <mutex>

namespace foundation {

namespace {

std::mutex& profileMutex()
{
    static std::mutex mutex;
    return mutex;
}

DeviceProfile& storedProfile()
{
    static DeviceProfile profile = [] {
        DeviceProfile defaults;
        defaults.photoLibraryFolder = UserDirectories::home() / "Pictures";
        return defaults;
    }();
    return profile;
}

} // namespace

DeviceProfile DeviceProfile::current()
{
    std::lock_guard lock(profileMutex());
    return storedProfile();
}

void DeviceProfile::setCurrent(DeviceProfile profile)
{
    std::lock_guard lock(profileMutex());
    storedProfile() = std::move(profile);
}

// The files and the command line arrive with the desktop shell; until then the defaults hold.
DeviceProfile DeviceProfile::load(const std::vector<std::string>&)
{
    DeviceProfile profile;
    profile.photoLibraryFolder = UserDirectories::home() / "Pictures";
    return profile;
}

bool DeviceProfile::apply(const std::string&, const std::string&, const std::string&)
{
    return false;
}

} // namespace foundation
