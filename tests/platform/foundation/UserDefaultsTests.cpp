/*
 * Tests a settings store that holds its values in memory and saves each change to a JSON file. The
 * fixture gives every test a temporary home, and a relaunch or a second running copy is played by
 * another UserDefaults over the same path. An instance reads the file when it is built, so tests
 * of damaged, unreadable or linked files prepare the file first, then build the instance, and then
 * compare the values, the folder and the captured console lines. standard() is one shared instance
 * and takes in outside changes through reloadStandard().
 */
#include "platform/foundation/Console.h"
#include "platform/foundation/UserDefaults.h"
#include "support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <thread>
#include <unistd.h>

using namespace foundation;
namespace fs = std::filesystem;

namespace {

// Returns the whole file as it stands. A file that cannot be opened gives an empty string, not an
// error.
std::string contentsOf(const fs::path& file) {
    std::ifstream in(file);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class UserDefaultsTest : public ::testing::Test {
protected:
    testsupport::TemporaryHome home;
    // Only names the path. A test that writes the file by hand has to create its folder first.
    fs::path file() const { return home.configHome() / "velmira" / "defaults.json"; }
};

TEST_F(UserDefaultsTest, AbsentKeysReadAsFalseZeroOrNothing) {
    // The Boolean, integer and double readers cannot tell an absent key from a stored false or
    // zero. The string and number readers can, because they return nothing.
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
    // The quotes and the line break have to be escaped in JSON and come back unchanged.
    defaults.setString("name", "a \"quoted\"\nline");
    // 1.5 is exact in both float and double, so the comparison with Number(1.5) below needs no
    // tolerance.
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
    // The other instance has changed the file behind the shared one. Reloading refreshes that same
    // object, so the reference taken at the top stays usable.
    UserDefaults::reloadStandard();
    EXPECT_EQ(defaults.integerForKey("saveDisplayCount"), 0);
    EXPECT_EQ(defaults.integerForKey("review"), 1);
    EXPECT_TRUE(defaults.boolForKey("review")) << "numbers read as Booleans";
}

TEST_F(UserDefaultsTest, NoTemporaryFilesAreLeftBeside) {
    auto& defaults = UserDefaults::standard();
    for (int i = 0; i < 5; ++i)
        defaults.setInteger("count", i);
    // Compares the full listing, so one leftover of any name fails the test. A set is used because
    // directory order is unspecified.
    std::set<std::string> names;
    for (auto& entry : fs::directory_iterator(file().parent_path()))
        names.insert(entry.path().filename().string());
    EXPECT_EQ(names, (std::set<std::string>{".defaults.json.lock", "defaults.json"})) << "the file and its lock";
}

// A writer killed before its rename leaves its hidden temporary file; the next start removes it,
// and only it.
TEST_F(UserDefaultsTest, StaleTemporaryFilesAreRemovedAtStart) {
    const fs::path folder = file().parent_path();
    fs::create_directories(folder);
    std::ofstream(file()) << "{\"review\": 2}";
    // The first two names have the hidden prefix and a six-character ending, and must go. ".short"
    // ends in five characters and "notes" lacks the prefix, so both must stay.
    for (const char* name : {".defaults.json.a1B2c3", ".defaults.json.Zz09yx", ".defaults.json.short", "notes.a1B2c3"})
        std::ofstream(folder / name) << "{";
    // Building the instance is enough to clear the leftovers, and the lock file in the list below
    // appears without any value being set.
    UserDefaults defaults(file());
    EXPECT_EQ(defaults.integerForKey("review"), 2);
    std::set<std::string> names;
    for (auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    EXPECT_EQ(names,
              (std::set<std::string>{".defaults.json.lock", ".defaults.json.short", "defaults.json", "notes.a1B2c3"}));
}

// Two instances at once (two copies of the program) each write only their own changes over what
// the other has written: nothing of either is lost.
TEST_F(UserDefaultsTest, TwoInstancesKeepEachOthersChanges) {
    fs::create_directories(file().parent_path());
    // Both instances read the file before either has written. If each saved just its own copy of
    // the values, the last writer would erase the other's keys.
    UserDefaults first(file()), second(file());
    auto writeMany = [](UserDefaults& defaults, const std::string& prefix) {
        for (int i = 0; i < 60; ++i)
            defaults.setInteger(prefix + std::to_string(i), i);
        // A removal must be merged as well: the other instance may have taken in this key already
        // and must not write it back.
        defaults.removeObject(prefix + "0");
    };
    std::thread one([&] { writeMany(first, "a"); });
    std::thread two([&] { writeMany(second, "b"); });
    one.join();
    two.join();
    // A fresh instance shows what reached the file, not what either writer holds in memory.
    UserDefaults relaunched(file());
    for (const char* prefix : {"a", "b"}) {
        EXPECT_FALSE(relaunched.contains(std::string(prefix) + "0"));
        for (int i = 1; i < 60; ++i)
            ASSERT_EQ(relaunched.integerForKey(prefix + std::to_string(i)), i) << prefix << i;
    }
    second.setBool("last", true);
    EXPECT_EQ(second.integerForKey("a59"), 59) << "a write also takes in what the other wrote";
}

// A counter stepped by two instances at once (two windows, one save each) counts every step:
// each reads the count the file holds under the lock, not the one it read at its start.
TEST_F(UserDefaultsTest, TwoInstancesSteppingOneCounterCountEveryStep) {
    fs::create_directories(file().parent_path());
    UserDefaults first(file()), second(file());
    // updateInteger returns the value from before the step, so the first call gives 0 and leaves 1
    // in the file.
    EXPECT_EQ(first.updateInteger("count", [](std::int64_t n) { return n + 1; }), 0);
    EXPECT_EQ(second.updateInteger("count", [](std::int64_t n) { return n + 1; }), 1) << "the first one's step";
    auto stepMany = [](UserDefaults& defaults) {
        for (int i = 0; i < 60; ++i)
            defaults.updateInteger("count", [](std::int64_t n) { return n + 1; });
    };
    std::thread one([&] { stepMany(first); });
    std::thread two([&] { stepMany(second); });
    one.join();
    two.join();
    // Two single steps and twice 60 from the threads make 122. A step taken from a stale count
    // would leave the total lower.
    EXPECT_EQ(UserDefaults(file()).integerForKey("count"), 122);

    // A step that leaves the value as it was writes nothing; one over a string that spells a
    // number reads that number.
    std::ofstream(file()) << "{\"count\": \"7\"}";
    // The 7 was put in the file after this instance last wrote, so it has to be read from there
    // and not from memory.
    EXPECT_EQ(first.updateInteger("count", [](std::int64_t n) { return n; }), 7);
    EXPECT_EQ(contentsOf(file()), "{\"count\": \"7\"}");
    // Returns the old 7 and stores 14.
    EXPECT_EQ(first.updateInteger("count", [](std::int64_t n) { return n * 2; }), 7);
    EXPECT_EQ(UserDefaults(file()).integerForKey("count"), 14);
}

// A settings file that is a link stays one: the write goes to the file it points to.
TEST_F(UserDefaultsTest, WritesThroughALink) {
    fs::create_directories(file().parent_path());
    fs::create_directories(home.path() / "dotfiles");
    std::ofstream(home.path() / "dotfiles" / "velmira.json") << "{\"review\": 1}";
    // The target is relative to the link's own folder, so the two steps up lead out of the
    // settings folder and the config folder to the home folder.
    fs::create_symlink("../../dotfiles/velmira.json", file());
    UserDefaults defaults(file());
    EXPECT_EQ(defaults.integerForKey("review"), 1);
    defaults.setInteger("count", 7);
    // Renaming a new file over the link itself would turn it into a plain file and leave the
    // target stale.
    EXPECT_TRUE(fs::is_symlink(file()));
    EXPECT_NE(contentsOf(home.path() / "dotfiles" / "velmira.json").find("\"count\": 7"), std::string::npos);
    EXPECT_EQ(UserDefaults(file()).integerForKey("count"), 7);
}

// One value we cannot use costs only its key, if even that: values of kinds we do not use are
// kept as they stand, a number beyond a double's range reads as infinite, and infinities and
// NaN come back after a relaunch.
TEST_F(UserDefaultsTest, KeepsWhatItCanKeyByKey) {
    fs::create_directories(file().parent_path());
    std::ofstream(file())
        << "{\"big\": 1e400, \"small\": -1e400, \"tiny\": 1e-400, \"count\": 3,\n"
           " \"nested\": {\"x\": [1, null, 1e400], \"y\": \"}\"}, \"nothing\": null, \"list\": [true]}";
    Console::Capture console;
    UserDefaults defaults(file());
    // Silence here means the file was taken as valid. A double ends near 1.8e308, so 1e400 is out
    // of range, yet it is still proper JSON.
    EXPECT_TRUE(console.lines().empty()) << console.text();
    EXPECT_EQ(defaults.doubleForKey("big"), HUGE_VAL);
    EXPECT_EQ(defaults.doubleForKey("small"), -HUGE_VAL);
    EXPECT_EQ(defaults.doubleForKey("tiny"), 0.0);
    EXPECT_EQ(defaults.integerForKey("count"), 3);
    EXPECT_TRUE(defaults.contains("nested"));
    EXPECT_FALSE(defaults.boolForKey("nested"));
    EXPECT_FALSE(defaults.stringForKey("nothing"));

    // These writes save the file anew, which is the moment the values of unused kinds could be
    // lost. JSON has no number for infinity or NaN, so the relaunch below shows that their stored
    // form can be read back.
    defaults.setDouble("infinite", -HUGE_VAL);
    defaults.setDouble("undefined", std::nan(""));
    const std::string text = contentsOf(file());
    // The match is on exact text, so the inner 1e400 must not be turned into a double on the way.
    // The "}" inside a string checks that the end of the nested object is not found too early.
    for (const char* kept :
         {"\"nested\": {\"x\": [1, null, 1e400], \"y\": \"}\"}", "\"nothing\": null", "\"list\": [true]"})
        EXPECT_NE(text.find(kept), std::string::npos) << kept << " in\n" << text;

    UserDefaults relaunched(file());
    EXPECT_EQ(relaunched.doubleForKey("big"), HUGE_VAL);
    EXPECT_EQ(relaunched.doubleForKey("infinite"), -HUGE_VAL);
    EXPECT_TRUE(std::isnan(relaunched.doubleForKey("undefined")));
    EXPECT_EQ(relaunched.integerForKey("count"), 3);
    // A value kept as raw text can still be removed by its key, and goes as a whole.
    relaunched.removeObject("nested");
    EXPECT_EQ(contentsOf(file()).find("nested"), std::string::npos);
}

// A file that merely cannot be read is not damaged: it is left as it is, never replaced, and the
// run's values stay in memory.
TEST_F(UserDefaultsTest, AFileThatCannotBeReadIsLeftAsItIs) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
    };
    std::vector<Case> cases = {
        {"too large",
         [](const fs::path& f) {
             std::ofstream(f) << "{\"review\": 5}";
             // Grows the file to 64 MiB (64 << 20 is 67,108,864 bytes). It begins with valid
             // settings, but must be turned down for its size without being treated as damaged.
             fs::resize_file(f, 64 << 20);
         }},
        {"a folder", [](const fs::path& f) { fs::create_directories(f / "inside"); }},
    };
    // Root may read a file whatever its permission bits say, so this case would not fail as
    // intended there.
    if (::geteuid() != 0)
        cases.push_back({"no permission", [](const fs::path& f) {
                             std::ofstream(f) << "{\"review\": 5}";
                             fs::permissions(f, fs::perms::none);
                         }});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(file().parent_path());
        fs::create_directories(file().parent_path());
        c.make(file());
        // Type and size are compared instead of contents, because the contents cannot be read in
        // every case.
        const auto before = fs::status(file()).type();
        const auto size = fs::is_regular_file(file()) ? fs::file_size(file()) : 0;

        Console::Capture console;
        UserDefaults defaults(file());
        // Loading reports the problem once; the failed write below adds the second line.
        ASSERT_EQ(console.lines().size(), 1u);
        EXPECT_NE(console.text().find("left as it is"), std::string::npos) << console.text();
        defaults.setInteger("review", 9);
        EXPECT_EQ(defaults.integerForKey("review"), 9);
        EXPECT_EQ(console.lines().size(), 2u) << "the write says why it did not happen";

        EXPECT_EQ(fs::status(file()).type(), before);
        if (fs::is_regular_file(file())) {
            EXPECT_EQ(fs::file_size(file()), size);
        }
        // The ".corrupt" name is for files that were read and found damaged, so none may appear
        // here.
        for (auto& entry : fs::directory_iterator(file().parent_path()))
            EXPECT_EQ(entry.path().filename().string().find(".corrupt"), std::string::npos) << entry.path();
    }
}

// A damaged file: start empty, keep the bad file aside, say so once, carry on.
TEST_F(UserDefaultsTest, CorruptFileStartsEmptyAndIsKeptAside) {
    // The binary row passes its length, 10, because a plain C string would end at the first of its
    // two zero bytes. The last row lacks a comma: 1e400 is accepted in a valid file, but must not
    // hide the real damage.
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> damage;
    } cases[] = {
        {"truncated", [](const fs::path& f) { std::ofstream(f) << "{\"review\": 1, \"save"; }},
        {"binary", [](const fs::path& f) { std::ofstream(f) << std::string("\x89PNG\r\n\x1a\n\0\0", 10); }},
        {"not an object", [](const fs::path& f) { std::ofstream(f) << "[1, 2]"; }},
        {"an out-of-range number in a broken file",
         [](const fs::path& f) { std::ofstream(f) << "{\"a\": 1e400 \"b\": 2}"; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(file().parent_path());
        fs::create_directories(file().parent_path());
        c.damage(file());
        // Must be read before the instance is built, since building it moves the damaged file
        // aside.
        const std::string original = contentsOf(file());

        Console::Capture console;
        UserDefaults defaults(file());
        EXPECT_EQ(defaults.integerForKey("review"), 0);
        ASSERT_EQ(console.lines().size(), 1u);
        EXPECT_NE(console.text().find(file().string()), std::string::npos);
        fs::path aside = file();
        // += extends the file name to "defaults.json.corrupt"; the / operator would name an entry
        // below it.
        aside += ".corrupt";
        ASSERT_TRUE(fs::exists(aside));
        EXPECT_EQ(contentsOf(aside), original);

        // After the damaged file is out of the way, saving works again under the normal name.
        defaults.setInteger("review", 1);
        EXPECT_EQ(UserDefaults(file()).integerForKey("review"), 1);
    }
}

TEST_F(UserDefaultsTest, ASecondCorruptFileDoesNotReplaceTheFirstOneKeptAside) {
    fs::create_directories(file().parent_path());
    Console::Capture console;
    std::ofstream(file()) << "first";
    // Building the object is all that is needed. The braces matter: with parentheses this line
    // would declare a function called file.
    UserDefaults{file()};
    std::ofstream(file()) << "second";
    UserDefaults{file()};
    EXPECT_EQ(contentsOf(file().string() + ".corrupt"), "first");
    // The first name is taken, so the second file gets a numbered one and both survive.
    EXPECT_EQ(contentsOf(file().string() + ".corrupt-1"), "second");
}

TEST_F(UserDefaultsTest, AFailedWriteKeepsTheValueForTheRunAndSaysSo) {
    // The settings folder cannot be made: a file stands where it should be.
    std::ofstream(home.configHome() / "velmira") << "in the way";
    UserDefaults::reloadStandard();
    // Capturing starts after the reload, so the counts below cover only the writes.
    Console::Capture console;
    auto& defaults = UserDefaults::standard();
    defaults.setInteger("saveDisplayCount", 3);
    EXPECT_EQ(defaults.integerForKey("saveDisplayCount"), 3);
    ASSERT_EQ(console.lines().size(), 1u);
    EXPECT_NE(console.text().find("could not save"), std::string::npos);
    // With no file to read, the step starts from the 3 held in memory, returns it and keeps 4.
    // This failed write is reported too.
    EXPECT_EQ(defaults.updateInteger("saveDisplayCount", [](std::int64_t n) { return n + 1; }), 3);
    EXPECT_EQ(defaults.integerForKey("saveDisplayCount"), 4) << "a counter steps the run's value";
    EXPECT_EQ(console.lines().size(), 2u);
}

TEST_F(UserDefaultsTest, TheConfigHomeFollowsTheEnvironmentAndIgnoresARelativeOne) {
    ::setenv("XDG_CONFIG_HOME", "relative/path", 1);
    // A relative value would make the settings depend on the folder the program was started in, so
    // the path falls back to .config in the home folder.
    EXPECT_EQ(UserDefaults::standardFilePath(), home.path() / ".config" / "velmira" / "defaults.json");
}

TEST_F(UserDefaultsTest, StringsReadAsNumbersWhenTheySpellOne) {
    auto& defaults = UserDefaults::standard();
    defaults.setString("count", "12");
    defaults.setString("flag", "YES");
    defaults.setString("word", "many");
    EXPECT_EQ(defaults.integerForKey("count"), 12);
    EXPECT_TRUE(defaults.boolForKey("flag"));
    // The key exists, but "many" spells no number, so it reads as 0 just like an absent key.
    EXPECT_EQ(defaults.integerForKey("word"), 0);
    defaults.setBool("flag", true);
    // The Boolean has replaced the string "YES", and true reads back as the text "1".
    EXPECT_EQ(defaults.stringForKey("flag"), "1");
}

} // namespace
