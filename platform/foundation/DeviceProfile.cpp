/*
 * Builds a device profile in layers and holds the one in force. The load function starts from what
 * the desktop reports, then passes the keys of two files and the command-line overrides through
 * apply, so that a later source wins key by key. For each key, apply finds a setter in one shared
 * table and commits the change only when the value is well formed. Loading does not install the
 * result: setCurrent does that under a mutex, and also updates an atomic copy of the appearance
 * that is read without the lock.
 */
#include "platform/foundation/DeviceProfile.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/CommandOutput.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/OperatingSystemVersion.h"
#include "platform/foundation/UserDirectories.h"

#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <sstream>

namespace foundation {

namespace {

// A function-local static is built on first use, so the mutex exists even if another file's static
// initialiser asks for the profile.
std::mutex& profileMutex() {
    static std::mutex mutex;
    return mutex;
}

// Hands out a reference to shared state, so callers must hold profileMutex while they use it.
// Until setCurrent is called it holds the built-in defaults, found without starting any desktop
// command; their light appearance agrees with the initial value of storedAppearance.
DeviceProfile& storedProfile() {
    static DeviceProfile profile = [] {
        DeviceProfile defaults;
        defaults.photoLibraryFolder = UserDirectories::home() / "Pictures";
        return defaults;
    }();
    return profile;
}

// Kept beside the profile so that colours can ask for it on every draw without a copy.
std::atomic<Appearance> storedAppearance{Appearance::light};

// The files are a few hundred bytes; anything far larger is not a profile.
constexpr std::uintmax_t maximumFileSize = 64 * 1024;

void report(const std::string& source, const std::string& key, const std::string& problem) {
    Console::print("Device profile: " + source + ": \"" + key + "\" " + problem + "; the default is used");
}

// The whole text must be the number: for "390pt" from_chars stops at the "p", so the end check
// refuses it. It also reads "inf" and "nan" as valid doubles, which is why isfinite is needed. The
// decimal separator is a point whatever the locale.
std::optional<double> parseNumber(const std::string& text) {
    double value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// Refuses "17.5", since reading stops at the point, and a number too large for an int, which
// from_chars reports as an error.
std::optional<int> parseInteger(const std::string& text) {
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// A switch written as one of its two words, or as true / false.
std::optional<bool> parseSwitch(const std::string& text, const char* onWord, const char* offWord) {
    if (text == onWord || text == "true")
        return true;
    if (text == offWord || text == "false")
        return false;
    return std::nullopt;
}

// Each key: how to read its text into the profile; a message when the text is malformed.
using Setter = std::function<std::optional<std::string>(DeviceProfile&, const std::string&)>;

// As in every setter, an empty result means success and a string is the complaint. The field is
// written only after the text has been understood.
std::optional<std::string> setSwitch(bool& field, const std::string& text, const char* onWord, const char* offWord) {
    auto value = parseSwitch(text, onWord, offWord);
    if (!value)
        return std::string("must be ") + onWord + " or " + offWord;
    field = *value;
    return std::nullopt;
}

// Accepts values above 0 up to and including 10000: 844 passes, while 0, -5 and 10001 all get the
// same message.
std::optional<std::string> setLength(double& field, const std::string& text) {
    auto value = parseNumber(text);
    if (!value || *value <= 0 || *value > 10000)
        return std::string("must be a positive number of points");
    field = *value;
    return std::nullopt;
}

// Built once and constant afterwards, so threads can search it without a lock. A new key needs
// only an entry here, because files and command line both reach it through apply.
const std::map<std::string, Setter, std::less<>>& setters() {
    static const std::map<std::string, Setter, std::less<>> table = {
        {"kind",
         [](DeviceProfile& p, const std::string& text) -> std::optional<std::string> {
             if (text == "phone")
                 p.kind = DeviceKind::phone;
             else if (text == "tablet")
                 p.kind = DeviceKind::tablet;
             else
                 return "must be phone or tablet";
             return std::nullopt;
         }},
        {"width", [](DeviceProfile& p, const std::string& text) { return setLength(p.width, text); }},
        {"height", [](DeviceProfile& p, const std::string& text) { return setLength(p.height, text); }},
        {"scale",
         [](DeviceProfile& p, const std::string& text) -> std::optional<std::string> {
             auto value = parseNumber(text);
             // Exact comparison of doubles is sound here, because 1, 2 and 3 have exact
             // representations; "2.0" passes and "2.5" does not.
             if (!value || (*value != 1 && *value != 2 && *value != 3))
                 return "must be 1, 2 or 3";
             p.scale = *value;
             return std::nullopt;
         }},
        {"system",
         [](DeviceProfile& p, const std::string& text) -> std::optional<std::string> {
             // Parsing serves only as a check; the profile keeps the text as it was written.
             if (!OperatingSystemVersion::fromText(text))
                 return "must be a version such as 17.5";
             p.systemVersion = text;
             return std::nullopt;
         }},
        {"processor",
         [](DeviceProfile& p, const std::string& text) -> std::optional<std::string> {
             auto value = parseInteger(text);
             if (!value || *value < 0)
                 return "must be a whole number, 0 or more";
             p.processorIndex = *value;
             return std::nullopt;
         }},
        {"consent",
         [](DeviceProfile& p, const std::string& text) {
             return setSwitch(p.consentRequired, text, "required", "not-required");
         }},
        {"network",
         [](DeviceProfile& p, const std::string& text) {
             return setSwitch(p.networkReachable, text, "reachable", "offline");
         }},
        {"mail", [](DeviceProfile& p, const std::string& text) { return setSwitch(p.mailAccount, text, "yes", "no"); }},
        {"photos",
         [](DeviceProfile& p, const std::string& text) -> std::optional<std::string> {
             std::filesystem::path folder = text;
             // Nothing else expands "~" in a file. Both characters are dropped, because joining
             // home with "/Photos", an absolute path, would discard home. A bare "~" is left as it
             // is and then refused as relative.
             if (text.size() > 1 && text.starts_with("~/"))
                 folder = UserDirectories::home() / text.substr(2);
             if (!folder.is_absolute())
                 return "must be an absolute folder path";
             // Normalising works on the text alone, so the folder need not exist: "/data/./photos"
             // becomes "/data/photos".
             p.photoLibraryFolder = folder.lexically_normal();
             return std::nullopt;
         }},
        {"appearance",
         [](DeviceProfile& p, const std::string& text) -> std::optional<std::string> {
             if (text == "light")
                 p.appearance = Appearance::light;
             else if (text == "dark")
                 p.appearance = Appearance::dark;
             else
                 return "must be light or dark";
             return std::nullopt;
         }},
        {"photo-access",
         [](DeviceProfile& p, const std::string& text) {
             return setSwitch(p.photoAccessRestricted, text, "restricted", "normal");
         }},
        {"tracking",
         [](DeviceProfile& p, const std::string& text) {
             return setSwitch(p.trackingRestricted, text, "restricted", "normal");
         }},
    };
    return table;
}

// The text of a value in a profile file: strings as they stand, numbers and booleans as written.
std::optional<std::string> valueText(const Json& value) {
    if (auto text = value.stringValue())
        return *text;
    // Numbers and booleans go back to text so that the setters parse them just as they parse
    // command-line values. Null, arrays and objects have no text, and the caller reports them.
    if (value.isNumber() || value.isBool())
        return value.serialized();
    return std::nullopt;
}

// Applies a profile file when it exists; a file that cannot be read or is no JSON object is
// reported in one line and changes nothing.
void applyFile(DeviceProfile& profile, const std::filesystem::path& path) {
    std::error_code error;
    auto status = std::filesystem::status(path, error);
    // Both files are optional, so a missing one passes in silence.
    if (!std::filesystem::exists(status))
        return;
    const std::string source = path.string();
    // Tested before opening, since opening a named pipe for reading could wait forever for a
    // writer.
    if (!std::filesystem::is_regular_file(status)) {
        Console::print("Device profile: " + source + ": not a regular file; it is ignored");
        return;
    }
    if (std::filesystem::file_size(path, error) > maximumFileSize) {
        Console::print("Device profile: " + source + ": larger than a profile can be; it is ignored");
        return;
    }
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // Tests the input stream, not the output one: an empty file sets the failure flag on text
    // only, and so goes on to the JSON parser, while a file that did not open has already failed
    // here.
    if (!in) {
        Console::print("Device profile: " + source + ": cannot be read; it is ignored");
        return;
    }
    // Each value is read on its own, so that one the parser refuses costs only its key.
    std::string parseError;
    const std::string contents = text.str();
    auto members = Json::memberTexts(contents, &parseError);
    if (!members) {
        Console::print("Device profile: " + source + ": " + parseError + "; it is ignored");
        return;
    }
    for (const auto& [key, raw] : *members) {
        std::optional<std::string> textValue;
        if (auto value = Json::parse(raw))
            textValue = valueText(*value);
        else if (raw.front() != '"' && raw.front() != '[' && raw.front() != '{')
            textValue = std::string(raw); // a number beyond range, NaN: the key's own check refuses it
        // Reached without text by null, arrays and objects, and by strings the parser refused. A
        // refused bare value such as 1e999 does have text, so the key's setter gets to name what
        // it expects.
        if (!textValue) {
            report(source, key, "must be a text or a number");
            continue;
        }
        // The result can be dropped: apply prints its own line on failure, and the remaining keys
        // must still be tried.
        profile.apply(key, *textValue, source);
    }
}

// The desktop's pictures folder: the XDG setting, else ~/Pictures. xdg-user-dir answers the home
// folder itself when nothing is set, which is no photo library.
std::filesystem::path picturesFolder() {
    const auto home = UserDirectories::home();
    // A relative or empty setting is passed over rather than resolved against the working
    // directory.
    if (const char* set = std::getenv("XDG_PICTURES_DIR"); set && *set == '/')
        return set;
    if (auto answer = commandOutputLine({"xdg-user-dir", "PICTURES"}); answer && answer->starts_with('/')) {
        std::filesystem::path folder = std::filesystem::path(*answer).lexically_normal();
        // Normalising keeps a trailing slash, so "/home/u" and "/home/u/" compare as different
        // paths. Both spellings of home are tested, or the second would be taken for a photo
        // library.
        if (folder != home.lexically_normal() && folder != (home / "").lexically_normal())
            return folder;
    }
    return home / "Pictures";
}

// Whether the desktop can hand a message to a mail client: a handler for mailto links is set.
bool desktopHasMailClient() {
    auto handler = commandOutputLine({"xdg-mime", "query", "default", "x-scheme-handler/mailto"});
    // An empty answer means no handler is registered, so it counts the same as a command that gave
    // no answer.
    return handler && !handler->empty();
}

// The desktop's colour-scheme preference, where it can be read: GTK_THEME naming a dark variant,
// else the desktop setting; light otherwise.
Appearance desktopAppearance() {
    // A theme set in the environment settles the matter, and the desktop setting is not asked:
    // "Adwaita:dark" gives dark, "Adwaita" gives light.
    if (const char* theme = std::getenv("GTK_THEME"); theme && *theme)
        return std::string_view(theme).ends_with(":dark") ? Appearance::dark : Appearance::light;
    auto scheme = commandOutputLine({"gsettings", "get", "org.gnome.desktop.interface", "color-scheme"}, 1);
    // Searched for rather than compared, because gsettings prints the value inside quotes.
    if (scheme && scheme->find("prefer-dark") != std::string::npos)
        return Appearance::dark;
    return Appearance::light;
}

} // namespace

DeviceProfile DeviceProfile::current() {
    // The copy is made before the lock is released, so the caller's profile stays whole and is
    // unaffected by a later setCurrent.
    std::lock_guard lock(profileMutex());
    return storedProfile();
}

// Relaxed order is enough because the value stands alone: no other data is published through it.
Appearance DeviceProfile::currentAppearance() { return storedAppearance.load(std::memory_order_relaxed); }

void DeviceProfile::setCurrent(DeviceProfile profile) {
    std::lock_guard lock(profileMutex());
    // Stored inside the lock, so that two concurrent calls cannot leave one profile's appearance
    // beside the other's fields. A lock-free reader may still see the new appearance slightly
    // before current() returns the new profile.
    storedAppearance.store(profile.appearance, std::memory_order_relaxed);
    storedProfile() = std::move(profile);
}

// May start several desktop commands and wait for them, so it belongs at launch rather than on a
// drawing path. Fields not set here keep the defaults of the struct.
DeviceProfile DeviceProfile::machineDefaults() {
    DeviceProfile profile;
    profile.photoLibraryFolder = picturesFolder();
    profile.mailAccount = desktopHasMailClient();
    profile.appearance = desktopAppearance();
    return profile;
}

DeviceProfile DeviceProfile::load(const std::vector<std::string>& overrides) {
    DeviceProfile profile = machineDefaults();
    applyFile(profile, Bundle::main().resourceDirectory() / "device.json");
    applyFile(profile, UserDirectories::applicationConfigDirectory() / "device.json");
    for (const auto& entry : overrides) {
        // Only the first "=" divides, so "photos=/a=b" gives the value "/a=b". "=x" has no key and
        // is ignored, while "mail=" goes on with an empty value, which its setter refuses. When a
        // key is repeated, the last well-formed value wins.
        auto equals = entry.find('=');
        if (equals == std::string::npos || equals == 0) {
            Console::print("Device profile: command line: \"" + entry + "\" is not key=value; it is ignored");
            continue;
        }
        profile.apply(entry.substr(0, equals), entry.substr(equals + 1), "command line");
    }
    return profile;
}

bool DeviceProfile::apply(const std::string& key, const std::string& value, const std::string& source) {
    const auto& table = setters();
    auto setter = table.find(key);
    if (setter == table.end()) {
        Console::print("Device profile: " + source + ": unknown key \"" + key + "\"; it is ignored");
        return false;
    }
    // The setter works on a copy, so a refused value leaves this profile untouched whatever the
    // setter did before it failed.
    DeviceProfile changed = *this;
    if (auto problem = setter->second(changed, value)) {
        report(source, key, *problem + ", not \"" + value + "\"");
        return false;
    }
    *this = std::move(changed);
    return true;
}

} // namespace foundation
