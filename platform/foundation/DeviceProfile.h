#pragma once
// The device profile: what the phone platform would decide about the device and the user's
// surroundings, stated in a small file instead. Defaults describe a capable phone on the current
// system. The shipped profile lives in the bundle (resources/device.json); a user's file at
// $XDG_CONFIG_HOME/velmira/device.json overrides it key by key; `--device key=value` on the
// command line overrides both. A malformed file or value is reported in one console line naming
// the file (or the command line) and the key, and that key keeps its default.
//
// Keys and values, as written in the files and on the command line:
//   kind          phone | tablet
//   width, height screen size in points (a positive number)
//   scale         points to pixels of the device's screen (1, 2 or 3)
//   system        system version text of one to three numbers, "17.5"
//   processor     processor index of the device-information component (an integer)
//   consent       required | not-required   (whether the region where the user lives needs it)
//   network       reachable | offline
//   mail          yes | no   (whether a mail account is set up; default: whether the desktop
//                 can hand a message to a mail client)
//   photos        the photo-library folder (default: the XDG pictures folder)
//   appearance    light | dark (default: the desktop's colour-scheme preference, else light)
//   photo-access  normal | restricted
//   tracking      normal | restricted
//
// current() may be read from any thread; setCurrent() is for the launch and for tests.
#include <filesystem>
#include <string>
#include <vector>

namespace foundation {

enum class DeviceKind { phone, tablet };
enum class Appearance { light, dark };

struct DeviceProfile {
    DeviceKind kind = DeviceKind::phone;
    double width = 390;
    double height = 844;
    double scale = 3;
    std::string systemVersion = "17.5";
    int processorIndex = 16;
    bool consentRequired = false;
    bool networkReachable = true;
    bool mailAccount = true;
    std::filesystem::path photoLibraryFolder;
    Appearance appearance = Appearance::light;
    bool photoAccessRestricted = false;
    bool trackingRestricted = false;

    // The profile in force for this run.
    static DeviceProfile current();
    static void setCurrent(DeviceProfile profile);
    // The current profile's appearance alone, cheap enough to ask on every draw.
    static Appearance currentAppearance();

    // This machine's answers under the built-in defaults: whether a mail client is set up, the
    // pictures folder, the desktop's colour scheme.
    static DeviceProfile machineDefaults();

    // The defaults of this machine (mail client, pictures folder, colour scheme looked up), then
    // the bundle's file, the user's file and the command line's `key=value` overrides, in order.
    static DeviceProfile load(const std::vector<std::string>& overrides = {});

    // Applies one `key=value`; false (and one console line naming `source` and the key) when the
    // key is unknown or the value malformed, leaving the profile unchanged.
    bool apply(const std::string& key, const std::string& value, const std::string& source);
};

} // namespace foundation
