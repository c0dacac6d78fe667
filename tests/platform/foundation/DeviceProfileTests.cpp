/*
 * Checks how a device profile is put together from built-in defaults, a device.json in the bundle,
 * another in the user's configuration folder and key=value arguments, and what is printed when one
 * of them is unusable. The fixture points the process-wide main bundle at a folder in a temporary
 * home, so a test writes its files first and calls DeviceProfile::load() afterwards. A
 * Console::Capture made before the load collects the lines, which tell a silent override from a
 * refused value. The main bundle and the current profile outlive a test, so they are put back
 * after a change.
 */
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/DeviceProfile.h"
#include "platform/foundation/OperatingSystemVersion.h"

#include "support/ScopedEnvironment.h"
#include "support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <tuple>

using foundation::Appearance;
using foundation::Console;
using foundation::DeviceKind;
using foundation::DeviceProfile;

namespace {

// A temporary home and a bundle of our own, so that the profile files are the test's.
class DeviceProfileTest : public ::testing::Test {
protected:
    // The old resource directory is read in the initialiser list, before the body replaces it.
    // home is declared ahead of the two paths and is therefore already built when the body uses
    // it.
    DeviceProfileTest() : savedBundle_(foundation::Bundle::main().resourceDirectory()) {
        bundle_ = home.path() / "bundle";
        std::filesystem::create_directories(bundle_);
        foundation::Bundle::main().setResourceDirectory(bundle_);
        environment.set("GTK_THEME", "Adwaita"); // a light desktop, whatever this machine prefers
    }
    // A destructor's body runs before the members go, so the main bundle no longer points into the
    // temporary home when that is destroyed.
    ~DeviceProfileTest() override { foundation::Bundle::main().setResourceDirectory(savedBundle_); }

    void writeBundleFile(const std::string& text) { write(bundle_ / "device.json", text); }
    // Returns the path so that a test can look for it in the console lines.
    std::filesystem::path writeUserFile(const std::string& text) {
        auto path = home.configHome() / "velmira" / "device.json";
        std::filesystem::create_directories(path.parent_path());
        write(path, text);
        return path;
    }
    // The stream is a temporary: the file is closed at the end of the statement, and a load() on
    // the next line sees the whole text.
    static void write(const std::filesystem::path& path, const std::string& text) { std::ofstream(path) << text; }

    testsupport::TemporaryHome home;
    testsupport::ScopedEnvironment environment;

private:
    std::filesystem::path savedBundle_, bundle_;
};

// Without any file the profile is a capable phone on the current system, with the user's
// pictures folder as the photo library.
TEST_F(DeviceProfileTest, DefaultsWithoutFiles) {
    Console::Capture console;
    DeviceProfile profile = DeviceProfile::load();
    EXPECT_EQ(profile.kind, DeviceKind::phone);
    EXPECT_EQ(profile.width, 390);
    EXPECT_EQ(profile.height, 844);
    EXPECT_EQ(profile.scale, 3);
    EXPECT_EQ(profile.systemVersion, "17.5");
    EXPECT_GE(profile.processorIndex, 13); // the heavy model is offered
    EXPECT_FALSE(profile.consentRequired);
    EXPECT_TRUE(profile.networkReachable);
    EXPECT_EQ(profile.photoLibraryFolder, home.pictures());
    EXPECT_EQ(profile.appearance, Appearance::light);
    EXPECT_FALSE(profile.photoAccessRestricted);
    EXPECT_FALSE(profile.trackingRestricted);
    // Absent files are a normal case and print nothing.
    EXPECT_TRUE(console.lines().empty()) << console.text();
}

TEST_F(DeviceProfileTest, DesktopColourSchemeGivesTheAppearance) {
    // Replaces the light theme set by the constructor. No file or argument names an appearance
    // here, so the desktop's theme decides.
    environment.set("GTK_THEME", "Adwaita:dark");
    EXPECT_EQ(DeviceProfile::load().appearance, Appearance::dark);
}

// The bundle's file, then the user's file, then the command line: each overrides key by key.
TEST_F(DeviceProfileTest, FilesAndCommandLineOverrideInOrder) {
    // width is given in all three layers and goes 400, 500, 600; height and processor appear only
    // here, so 800 and 12 survive to the end.
    writeBundleFile(R"({"width": 400, "height": 800, "system": "16.0", "processor": 12})");
    // The system version is a JSON number here and a string in the bundle's file; both are
    // accepted, and 14.8 becomes the text "14.8". The ~ in photos stands for the home folder.
    writeUserFile(R"({"width": 500, "kind": "tablet", "system": 14.8, "photos": "~/Library"})");
    Console::Capture console;
    DeviceProfile profile = DeviceProfile::load({"width=600", "consent=required", "appearance=dark", "mail=no"});
    EXPECT_EQ(profile.width, 600);
    EXPECT_EQ(profile.height, 800);
    EXPECT_EQ(profile.kind, DeviceKind::tablet);
    EXPECT_EQ(profile.systemVersion, "14.8");
    EXPECT_EQ(profile.processorIndex, 12);
    EXPECT_EQ(profile.photoLibraryFolder, home.path() / "Library");
    EXPECT_TRUE(profile.consentRequired);
    EXPECT_EQ(profile.appearance, Appearance::dark);
    EXPECT_FALSE(profile.mailAccount);
    EXPECT_TRUE(console.lines().empty()) << console.text();
}

// Every malformed value is one console line naming where it came from and the key; the value
// from the layer below stays.
TEST_F(DeviceProfileTest, BadValuesAreReportedAndKeepTheDefault) {
    const std::vector<std::pair<std::string, std::string>> bad = {
        {"kind", "watch"},      {"width", "-5"},         {"height", "tall"},
        {"width", "1e9"},       {"scale", "2.5"},        {"system", "17..5"},
        {"system", "beta"},     {"processor", "-1"},     {"processor", "1.5"},
        {"consent", "maybe"},   {"network", "wifi"},     {"mail", "1"},
        {"photos", "Pictures"}, {"appearance", "sepia"}, {"tracking", "off"},
        {"colour", "red"},      {"system", "14.8.1.1"},  {"system", "99999999999.0"},
        {"system", "17."},      {"width", "1e400"},      {"scale", "NaN"},
    };
    for (const auto& [key, value] : bad) {
        DeviceProfile profile;
        // Taken before apply(), so that the comparisons below show whether the refused value
        // changed anything. Each pair starts from a new profile.
        const DeviceProfile before = profile;
        Console::Capture console;
        EXPECT_FALSE(profile.apply(key, value, "command line")) << key << "=" << value;
        ASSERT_EQ(console.lines().size(), 1u) << key << "=" << value;
        EXPECT_NE(console.text().find("command line"), std::string::npos) << console.text();
        EXPECT_NE(console.text().find("\"" + key + "\""), std::string::npos) << console.text();
        EXPECT_EQ(profile.width, before.width);
        EXPECT_EQ(profile.kind, before.kind);
        EXPECT_EQ(profile.systemVersion, before.systemVersion);
        EXPECT_EQ(profile.processorIndex, before.processorIndex);
        EXPECT_EQ(profile.photoLibraryFolder, before.photoLibraryFolder);
    }
}

TEST_F(DeviceProfileTest, MalformedFilesAreReportedAndIgnored) {
    writeBundleFile(R"({"width": 400, "scale": 7})");
    // The text ends after the colon, so kind never gets a value and stays phone.
    auto userFile = writeUserFile("{ \"kind\": ");
    Console::Capture console;
    // The first argument has no equals sign and the second has no key; each costs a line of its
    // own.
    DeviceProfile profile = DeviceProfile::load({"height", "=5"});
    EXPECT_EQ(profile.width, 400);
    EXPECT_EQ(profile.scale, 3);
    EXPECT_EQ(profile.kind, DeviceKind::phone);
    auto lines = console.lines();
    // The lines come in the order of the layers: bundle file, user file, then the two arguments.
    // The assertion also guards the indexing below.
    ASSERT_EQ(lines.size(), 4u) << console.text();
    EXPECT_NE(lines[0].find("device.json: \"scale\""), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find(userFile.string()), std::string::npos) << lines[1];
    EXPECT_NE(lines[2].find("\"height\" is not key=value"), std::string::npos) << lines[2];
    EXPECT_NE(lines[3].find("\"=5\""), std::string::npos) << lines[3];
}

// One value the JSON parser refuses (beyond a double's range, NaN) costs only its key, and the
// line names the key.
TEST_F(DeviceProfileTest, AnUnreadableValueCostsOnlyItsKey) {
    // Good and refused values alternate, so a parser that gave up at the first bad one would lose
    // height and system. In processor the refused number sits inside an array, and the whole key
    // is dropped.
    auto userFile = writeUserFile("{\"kind\": \"tablet\", \"width\": 1e400, \"height\": 700,\n"
                                  " \"scale\": NaN, \"system\": \"16.0\", \"processor\": [1e400]}");
    Console::Capture console;
    DeviceProfile profile = DeviceProfile::load();
    EXPECT_EQ(profile.kind, DeviceKind::tablet);
    EXPECT_EQ(profile.width, 390);
    EXPECT_EQ(profile.height, 700);
    EXPECT_EQ(profile.scale, 3);
    EXPECT_EQ(profile.systemVersion, "16.0");
    EXPECT_EQ(profile.processorIndex, DeviceProfile{}.processorIndex);
    auto lines = console.lines();
    ASSERT_EQ(lines.size(), 3u) << console.text();
    // Path, colon and key must stand in the same line, but the order of the three lines is left
    // open.
    for (const char* key : {"\"processor\"", "\"scale\"", "\"width\""})
        EXPECT_TRUE(std::any_of(
            lines.begin(), lines.end(),
            [&](const std::string& line) { return line.find(userFile.string() + ": " + key) != std::string::npos; }))
            << key << " in\n"
            << console.text();
}

// The system version is one to three numbers, each within an int; anything else is no version,
// and the profile keeps its default rather than a version the availability test cannot read.
TEST_F(DeviceProfileTest, SystemVersionsAreOneToThreeNumbers) {
    using foundation::OperatingSystemVersion;
    // 2147483647 is the largest 32-bit int; the list below has the number one above it.
    for (const char* good : {"17", "17.5", "16.4.1", "2147483647.0.0"})
        EXPECT_TRUE(OperatingSystemVersion::fromText(good)) << good;
    for (const char* bad : {"", "14.8.1.1", "2147483648", "17.", ".5", "1..2", "-1", "+1", "17.5b", "17 .5"})
        EXPECT_FALSE(OperatingSystemVersion::fromText(bad)) << bad;
    auto version = OperatingSystemVersion::fromText("16.4.1");
    EXPECT_EQ(std::tie(version->majorVersion, version->minorVersion, version->patchVersion), std::make_tuple(16, 4, 1));
}

TEST_F(DeviceProfileTest, AFolderInPlaceOfTheFileIsIgnored) {
    // Makes device.json itself a folder, not just its parents.
    std::filesystem::create_directories(home.configHome() / "velmira" / "device.json");
    Console::Capture console;
    EXPECT_EQ(DeviceProfile::load().width, 390);
    EXPECT_NE(console.text().find("not a regular file"), std::string::npos) << console.text();
}

TEST_F(DeviceProfileTest, CurrentAppearanceFollowsTheCurrentProfile) {
    // The current profile is shared by the whole process, so it is kept here and set again at the
    // end.
    DeviceProfile saved = DeviceProfile::current();
    DeviceProfile dark;
    dark.appearance = Appearance::dark;
    DeviceProfile::setCurrent(dark);
    EXPECT_EQ(DeviceProfile::currentAppearance(), Appearance::dark);
    DeviceProfile::setCurrent(saved);
    // Asking again after the restore shows that the appearance comes from the profile set last and
    // is not remembered from the dark one.
    EXPECT_EQ(DeviceProfile::currentAppearance(), saved.appearance);
}

} // namespace
