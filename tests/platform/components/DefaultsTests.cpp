// Typed user defaults: presence, typed reads of what was stored, and persistence in the
// standard defaults' file.
#include "support/PlatformTest.h"

#include "platform/components/Defaults.h"

namespace {

using DefaultsTest = testsupport::PlatformTest;

// Writes values through Defaults and reads them back by type, both from the same object and from a
// new one. The first test uses the standard defaults and reloads them to act out a relaunch, while
// the second passes in a store with its own file. An absent key reads as nullopt, which keeps it
// apart from false and from an empty text.
TEST_F(DefaultsTest, TextsArePresentOnlyOnceStoredAndReadBackAsStored) {
    components::Defaults defaults;
    EXPECT_FALSE(defaults.has("colorize"));
    EXPECT_EQ(defaults.get<std::string>("colorize"), std::nullopt);
    EXPECT_EQ(defaults.get<bool>("colorize"), std::nullopt) << "absent is not false";

    defaults.set<std::string>("colorize", "true");
    defaults.set<std::string>("empty", "");
    EXPECT_TRUE(defaults.has("colorize"));
    EXPECT_EQ(defaults.get<std::string>("colorize"), "true");
    EXPECT_TRUE(defaults.has("empty"));
    EXPECT_EQ(defaults.get<std::string>("empty"), "");

    // Another store over the same file (a relaunch) sees the same values.
    foundation::UserDefaults::reloadStandard();
    components::Defaults relaunched;
    EXPECT_EQ(relaunched.get<std::string>("colorize"), "true");

    relaunched.remove("colorize");
    EXPECT_FALSE(relaunched.has("colorize"));
}

TEST_F(DefaultsTest, OtherTypesRoundTripAndConvertLikeTheStore) {
    // A separate file, so the last check can show that the standard defaults stay untouched.
    foundation::UserDefaults store(home.configHome() / "other.json");
    components::Defaults defaults(store);
    defaults.set("count", 3);
    defaults.set("seen", true);
    defaults.set("ratio", 0.25);
    EXPECT_EQ(defaults.get<int>("count"), 3);
    EXPECT_EQ(defaults.get<bool>("seen"), true);
    EXPECT_EQ(defaults.get<double>("ratio"), 0.25);
    // Stored as a number and read as text: 3 comes back as "3".
    EXPECT_EQ(defaults.get<std::string>("count"), "3");
    EXPECT_FALSE(components::Defaults().has("count")) << "not written to the standard defaults";
}

} // namespace
