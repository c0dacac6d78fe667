/*
 * Checks two things: the settings object shared by the whole process, and the menu type with its
 * raw values, names and coding. The settings tests read and write the one live object, so a value
 * changed in one test stays visible to the next unless it is put back. The menu tests go from raw
 * value to case and back, and through JSON, on local values only.
 */
#include "screens/VLAdManager.h"
#include "screens/VLConfiguration.h"
#include "screens/VLMenu.h"
#include "platform/foundation/URL.h"

#include <gtest/gtest.h>

#include <thread>
#include <unordered_set>
#include <vector>

namespace velmira {

using foundation::Json;
using foundation::Number;

TEST(VLConfigurationTest, FirstAccessHoldsTheDefaultsAndEveryAccessTheSameObject) {
    std::vector<VLConfiguration*> seen(8);
    std::vector<std::thread> threads;
    // Each thread writes only its own slot of a vector already at full size, so the eight writes
    // need no lock. The slots are read only after the joins.
    for (auto& slot : seen)
        threads.emplace_back([&slot] { slot = &VLConfiguration::shared(); });
    for (auto& thread : threads)
        thread.join();
    for (auto* configuration : seen)
        EXPECT_EQ(configuration, seen.front());

    // These are the values of the shared object as it stands, so the checks hold only if no
    // earlier test in this process left a current value or a flag changed.
    auto& configuration = VLConfiguration::shared();
    EXPECT_EQ(configuration.defaultSaturationValue, Number(1));
    EXPECT_TRUE(configuration.defaultSaturationValue.isInteger());
    EXPECT_EQ(configuration.defaultContrastValue, Number(1));
    EXPECT_EQ(configuration.defaultUnsharpIntensityValue, Number(0));
    EXPECT_EQ(configuration.currentSaturationValue, Number(1));
    EXPECT_EQ(configuration.currentContrastValue, Number(1));
    EXPECT_EQ(configuration.currentUnsharpIntensityValue, Number(0));
    EXPECT_FALSE(configuration.isMobileAdsStartCalled);
    EXPECT_FALSE(configuration.isInitialFirebase);

    // 1.25 has an exact binary form, so the float can be compared without a tolerance. The default
    // must stay at 1 while the current value moves.
    configuration.currentContrastValue = Number(1.25f);
    EXPECT_EQ(VLConfiguration::shared().currentContrastValue.floatValue(), 1.25f);
    EXPECT_EQ(VLConfiguration::shared().defaultContrastValue, Number(1));
    // Puts the shared contrast back to 1 for the tests that run after this one.
    configuration.currentContrastValue = configuration.defaultContrastValue;
}

TEST(VLConfigurationTest, AddressSettingsParseAsTheRightKindOfURL) {
    auto& configuration = VLConfiguration::shared();
    EXPECT_NE(configuration.STR_MAILADDRESS.find('@'), std::string::npos);
    auto japanese = foundation::URL::parse(configuration.URL_PRIVACYPOLICY_JP);
    auto english = foundation::URL::parse(configuration.URL_PRIVACYPOLICY_EN);
    ASSERT_TRUE(japanese && english);
    EXPECT_EQ(japanese->path(), "/privacy.html");
    EXPECT_EQ(english->path(), "/privacy_en.html");
    EXPECT_EQ(japanese->host(), english->host());
    EXPECT_TRUE(foundation::URL::parse(configuration.URL_AppStore));
    EXPECT_EQ(foundation::URL::parse(configuration.URL_LINEMESSAGE)->scheme(), "line");
    EXPECT_FALSE(configuration.ADMOB_OPENAD_ID.empty());
    EXPECT_FALSE(VLAdManager::shared.pangleAppID.empty());
}

TEST(VLMenuTest, RawValuesNamesAndConstructionFromARawValue) {
    EXPECT_EQ(VLMenu(VLMenu::superResolution).rawValue(), 0);
    EXPECT_EQ(VLMenu(VLMenu::colorize).rawValue(), 1);
    EXPECT_EQ(VLMenu(VLMenu::lowerResolution).rawValue(), 2);
    EXPECT_EQ(VLMenu::fromRawValue(2), VLMenu::lowerResolution);
    EXPECT_EQ(VLMenu::fromRawValue(0), VLMenu::superResolution);
    for (int raw : {3, -1, 100})
        EXPECT_FALSE(VLMenu::fromRawValue(raw)) << raw;
    EXPECT_EQ(VLMenu(VLMenu::superResolution).caseName(), "superResolution");
    EXPECT_EQ(VLMenu(VLMenu::colorize).caseName(), "colorize");
    EXPECT_EQ(VLMenu(VLMenu::lowerResolution).caseName(), "lowerResolution");
}

TEST(VLMenuTest, EqualityHashingAndCodingAsTheBareRawValue) {
    VLMenu a = VLMenu::colorize, b = VLMenu::colorize, c = VLMenu::lowerResolution;
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a == c);
    // Equal values must also hash alike: three go in, colorize twice, and two stay.
    std::unordered_set<VLMenu> set{a, b, c};
    EXPECT_EQ(set.size(), 2u);

    EXPECT_EQ(a.encoded().serialized(), "1");
    EXPECT_EQ(VLMenu::decoded(*Json::parse("2")), VLMenu::lowerResolution);
    // Only a whole number that belongs to a case decodes: 7 and -1 are out of range, 1.0 is
    // refused for its fractional form although it equals 1, and the rest are of the wrong JSON
    // kind.
    for (const char* text : {"7", "-1", "1.0", "\"colorize\"", "true", "[1]", "{\"rawValue\": 1}"})
        EXPECT_FALSE(VLMenu::decoded(*Json::parse(text))) << text;
}

} // namespace velmira
