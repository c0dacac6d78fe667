#include "platform/foundation/Console.h"
#include "platform/foundation/UserDefaults.h"
#include "support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace foundation;
namespace fs = std::filesystem;

namespace {

std::string contentsOf(const fs::path& file) {
    std::ifstream in(file);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class UserDefaultsTest : public ::testing::Test {
protected:
    testsupport::TemporaryHome home;
    fs::path file() const { return home.configHome() / "velmira" / "defaults.json"; }
};

TEST_F(UserDefaultsTest, AbsentKeysReadAsFalseZeroOrNothing) {
    auto& defaults = UserDefaults::standard();
    EXPECT_FALSE(defaults.boolForKey("WatchedAdjustTip"));
    EXPECT_EQ(defaults.integerForKey("saveDisplayCount"), 0);
    EXPECT_EQ(defaults.doubleForKey("ratio"), 0.0);
    EXPECT_FALSE(defaults.stringForKey("name"));
    EXPECT_FALSE(defaults.numberForKey("ratio"));
    EXPECT_FALSE(fs::exists(file())) << "reading writes nothing";
}

// Each change is on disk at once, and a second instance over the same file (a relaunch) sees it.
TEST_F(UserDefaultsTest, ValuesSurviveARelaunch) {
    auto& defaults = UserDefaults::standard();
    EXPECT_EQ(defaults.filePath(), file());
    defaults.setBool("superResolution", true);
    defaults.setInteger("saveDisplayCount", 2);
    defaults.setDouble("ratio", 0.25);
    defaults.setString("name", "a \"quoted\"\nline");
    defaults.setNumber("contrast", Number(1.5f));
    ASSERT_TRUE(fs::exists(file()));

    UserDefaults relaunched(file());
    EXPECT_TRUE(relaunched.boolForKey("superResolution"));
    EXPECT_EQ(relaunched.integerForKey("saveDisplayCount"), 2);
    EXPECT_EQ(relaunched.doubleForKey("ratio"), 0.25);
    EXPECT_EQ(relaunched.stringForKey("name"), "a \"quoted\"\nline");
    EXPECT_EQ(relaunched.numberForKey("contrast"), Number(1.5));
    EXPECT_FALSE(relaunched.numberForKey("contrast")->isInteger());

    relaunched.removeObject("saveDisplayCount");
    relaunched.setInteger("review", 1);
    UserDefaults::reloadStandard();
    EXPECT_EQ(defaults.integerForKey("saveDisplayCount"), 0);
    EXPECT_EQ(defaults.integerForKey("review"), 1);
    EXPECT_TRUE(defaults.boolForKey("review")) << "numbers read as Booleans";
}

TEST_F(UserDefaultsTest, NoTemporaryFilesAreLeftBeside) {
    auto& defaults = UserDefaults::standard();
    for (int i = 0; i < 5; ++i)
        defaults.setInteger("count", i);
    int entries = 0;
    for (auto& entry : fs::directory_iterator(file().parent_path())) {
        (void)entry;
        ++entries;
    }
    EXPECT_EQ(entries, 1);
}

// A damaged or unreadable file: start empty, keep the bad file aside, say so once, carry on.
TEST_F(UserDefaultsTest, CorruptOrUnreadableFileStartsEmptyAndIsKeptAside) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> damage;
    } cases[] = {
        {"truncated", [](const fs::path& f) { std::ofstream(f) << "{\"review\": 1, \"save"; }},
         {"binary", [](const fs::path& f) { std::ofstream(f) << std::string("\x89PNG\r\n\x1a\n\0\0", 10); }},
         {"not an object", [](const fs::path& f) { std::ofstream(f) << "[1, 2]"; }},
         {"a folder", [](const fs::path& f) { fs::create_directories(f / "inside"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(file().parent_path());
        fs::create_directories(file().parent_path());
        c.damage(file());
        const bool wasFolder = fs::is_directory(file());
        const std::string original = wasFolder ? "" : contentsOf(file());

        Console::Capture console;
        UserDefaults defaults(file());
        EXPECT_EQ(defaults.integerForKey("review"), 0);
        ASSERT_EQ(console.lines().size(), 1u);
        EXPECT_NE(console.text().find(file().string()), std::string::npos);
        fs::path aside = file();
        aside += ".corrupt";
        ASSERT_TRUE(fs::exists(aside));
        if (!wasFolder) {
            EXPECT_EQ(contentsOf(aside), original);
        }

        defaults.setInteger("review", 1);
        EXPECT_EQ(UserDefaults(file()).integerForKey("review"), 1);
    }
}

TEST_F(UserDefaultsTest, ASecondCorruptFileDoesNotReplaceTheFirstOneKeptAside) {
    fs::create_directories(file().parent_path());
    Console::Capture console;
    std::ofstream(file()) << "first";
    UserDefaults{file()};
    std::ofstream(file()) << "second";
    UserDefaults{file()};
    EXPECT_EQ(contentsOf(file().string() + ".corrupt"), "first");
    EXPECT_EQ(contentsOf(file().string() + ".corrupt-1"), "second");
}

TEST_F(UserDefaultsTest, AFailedWriteKeepsTheValueForTheRunAndSaysSo) {
    // The settings folder cannot be made: a file stands where it should be.
    std::ofstream(home.configHome() / "velmira") << "in the way";
    UserDefaults::reloadStandard();
    Console::Capture console;
    auto& defaults = UserDefaults::standard();
    defaults.setInteger("saveDisplayCount", 3);
    EXPECT_EQ(defaults.integerForKey("saveDisplayCount"), 3);
    ASSERT_EQ(console.lines().size(), 1u);
    EXPECT_NE(console.text().find("could not save"), std::string::npos);
}

TEST_F(UserDefaultsTest, TheConfigHomeFollowsTheEnvironmentAndIgnoresARelativeOne) {
    ::setenv("XDG_CONFIG_HOME", "relative/path", 1);
    EXPECT_EQ(UserDefaults::standardFilePath(), home.path() / ".config" / "velmira" / "defaults.json");
}

TEST_F(UserDefaultsTest, StringsReadAsNumbersWhenTheySpellOne) {
    auto& defaults = UserDefaults::standard();
    defaults.setString("count", "12");
    defaults.setString("flag", "YES");
    defaults.setString("word", "many");
    EXPECT_EQ(defaults.integerForKey("count"), 12);
    EXPECT_TRUE(defaults.boolForKey("flag"));
    EXPECT_EQ(defaults.integerForKey("word"), 0);
    defaults.setBool("flag", true);
    EXPECT_EQ(defaults.stringForKey("flag"), "1");
}

} // namespace
