/*
 * Checks the reading of compiled gettext catalogues, the choice of a language from the
 * environment, and the lookup that joins the two. catalogueBytes() builds a catalogue in memory;
 * the MessageCatalog tests parse it directly, whole or damaged, while the LocalizationLookup
 * fixture stores it in a bundle of its own. There a lookup goes from the current language to that
 * bundle's catalogue and gives the translation, or else the English key. The resource directory
 * and the current language are process-wide, so the fixture's destructor resets both.
 */
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/MessageCatalog.h"

#include "support/ScopedEnvironment.h"
#include "support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>

using foundation::Localization;
using foundation::localized;
using foundation::MessageCatalog;

namespace {

// A compiled catalogue as gettext writes it: header, count, the two tables of (length, offset),
// then the strings, each followed by a zero byte. The empty id is the header entry.
std::string catalogueBytes(const std::vector<std::pair<std::string, std::string>>& messages) {
    // Appends the four bytes in the machine's own byte order.
    auto put = [](std::string& out, std::uint32_t v) { out.append(reinterpret_cast<const char*>(&v), 4); };
    const auto count = std::uint32_t(messages.size());
    // The header is seven numbers of 4 bytes, 28 in all, and a table entry is two numbers, 8
    // bytes. With three messages the id table starts at 28, the translation table at 52 and the
    // strings at 76.
    const std::uint32_t originals = 28, translations = originals + 8 * count;
    std::string strings, head;
    std::uint32_t next = translations + 8 * count;
    std::string idTable, translationTable;
    // The first pass lays down all the ids and the second all the translations, both into the same
    // run of strings.
    for (int pass = 0; pass < 2; ++pass)
        for (const auto& [id, translation] : messages) {
            const std::string& text = pass == 0 ? id : translation;
            put(pass == 0 ? idTable : translationTable, std::uint32_t(text.size()));
            // Must come before the text is appended, while the size is still the start of this
            // string. The empty first id gets offset 76 and takes only its zero byte, so "Save"
            // begins at 77.
            put(pass == 0 ? idTable : translationTable, next + std::uint32_t(strings.size()));
            strings += text;
            strings += '\0';
        }
    for (std::uint32_t v : {0x950412deu, 0u, count, originals, translations, 0u, 0u})
        put(head, v);
    return head + idTable + translationTable + strings;
}

const std::vector<std::pair<std::string, std::string>> japanese = {
    {"", "Content-Type: text/plain; charset=UTF-8\n"},
    {"Save", "保存"},
    {"%d photos", std::string("%d 枚の写真\0%d 枚の写真", 30)},
};

TEST(MessageCatalog, ReadsTranslationsAndSkipsTheHeader) {
    std::string error;
    auto catalog = MessageCatalog::parse(catalogueBytes(japanese), &error);
    ASSERT_TRUE(catalog) << error;
    // Three messages went in; the entry with the empty id is not counted, nor is it found below.
    EXPECT_EQ(catalog->size(), 2u);
    ASSERT_TRUE(catalog->find("Save"));
    EXPECT_EQ(*catalog->find("Save"), "保存");
    ASSERT_TRUE(catalog->find("%d photos"));
    // The stored translation holds two forms with a zero byte between them, and find() gives the
    // one before it.
    EXPECT_EQ(*catalog->find("%d photos"), "%d 枚の写真");
    EXPECT_FALSE(catalog->find(""));
    EXPECT_FALSE(catalog->find("Cancel"));
}

// Damaged files are refused with a reason, whatever part is damaged.
TEST(MessageCatalog, DamagedFilesAreRefused) {
    const std::string good = catalogueBytes(japanese);
    std::string badMagic = good;
    badMagic[0] = 'x';
    std::string farOffset = good;
    // About a thousand million bytes, far past the end of this small file.
    std::uint32_t beyond = 1u << 30;
    std::memcpy(farOffset.data() + 28 + 8 + 4, &beyond, 4); // the second id's offset
    std::string hugeCount = good;
    std::uint32_t many = 0xffffffffu;
    // The count is the third number, at byte 8. In 32 bits 28 + 8 * 0xffffffff wraps round to 20,
    // so a table end worked out that way would seem to fit in the file.
    std::memcpy(hugeCount.data() + 8, &many, 4);
    // 19 bytes are fewer than the header's 28, and without its last three bytes the file ends
    // inside the last string.
    for (const std::string& bytes :
         {std::string(), good.substr(0, 19), badMagic, good.substr(0, good.size() - 3), farOffset, hugeCount}) {
        std::string error;
        EXPECT_FALSE(MessageCatalog::parse(bytes, &error)) << bytes.size();
        EXPECT_FALSE(error.empty());
    }
}

TEST(Localization, LanguageCodeOfLocaleNames) {
    // Whatever follows "_", "-", "." or "@" is dropped. "C", "POSIX", an empty name and a single
    // letter give English, while a code of three letters is kept.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"ja_JP.UTF-8", "ja"}, {"ja", "ja"},    {"en_GB", "en"}, {"pt-BR", "pt"}, {"de_DE@euro", "de"}, {"C", "en"},
        {"C.UTF-8", "en"},     {"POSIX", "en"}, {"", "en"},      {"x", "en"},     {"fil_PH", "fil"},
    };
    for (const auto& [name, code] : cases)
        EXPECT_EQ(Localization::languageCode(name), code) << name;
}

// gettext's order: LANGUAGE (its first entry), LC_ALL, LC_MESSAGES, LANG; unset or empty ones
// are skipped.
TEST(Localization, DefaultLanguageFromTheEnvironment) {
    // std::nullopt stands for an unset variable and "" for one that is set but empty; both are
    // passed over.
    struct Case {
        std::optional<std::string> language, all, messages, lang;
        std::string expected;
    };
    // In the fifth row LC_ALL is "C", which counts as a choice: the answer is English and the
    // Japanese LANG is not consulted.
    const std::vector<Case> cases = {
        {"ja:en", "en_US.UTF-8", std::nullopt, "en_US.UTF-8", "ja"},
        {"", "ja_JP.UTF-8", "en_US.UTF-8", "en_US.UTF-8", "ja"},
        {std::nullopt, std::nullopt, "ja_JP.UTF-8", "en_US.UTF-8", "ja"},
        {std::nullopt, std::nullopt, std::nullopt, "ja_JP.UTF-8", "ja"},
        {std::nullopt, "C", std::nullopt, "ja_JP.UTF-8", "en"},
        {std::nullopt, std::nullopt, std::nullopt, std::nullopt, "en"},
    };
    for (const auto& c : cases) {
        // Each case sets all four variables, so the settings of the machine running the test do
        // not decide the result.
        testsupport::ScopedEnvironment environment;
        environment.set("LANGUAGE", c.language);
        environment.set("LC_ALL", c.all);
        environment.set("LC_MESSAGES", c.messages);
        environment.set("LANG", c.lang);
        EXPECT_EQ(Localization::defaultLanguage(), c.expected)
            << c.language.value_or("-") << " " << c.all.value_or("-");
    }
}

// A bundle of the test's own with a Japanese catalogue: lookups follow the current language and
// fall back to the English key.
class LocalizationLookup : public ::testing::Test {
protected:
    // The catalogue has to be at locale/ja/LC_MESSAGES/velmira.mo below the resource directory,
    // the same layout the shipped bundle uses.
    LocalizationLookup() : savedBundle_(foundation::Bundle::main().resourceDirectory()) {
        auto folder = home.path() / "bundle" / "locale" / "ja" / "LC_MESSAGES";
        std::filesystem::create_directories(folder);
        std::ofstream(folder / "velmira.mo", std::ios::binary) << catalogueBytes(japanese);
        foundation::Bundle::main().setResourceDirectory(home.path() / "bundle");
    }
    // The language goes back to what the environment asks for, not to a saved value.
    ~LocalizationLookup() override {
        foundation::Bundle::main().setResourceDirectory(savedBundle_);
        Localization::setCurrentLanguage(Localization::defaultLanguage());
    }
    testsupport::TemporaryHome home;

private:
    std::filesystem::path savedBundle_;
};

TEST_F(LocalizationLookup, FollowsTheCurrentLanguageAndFallsBackToTheKey) {
    Localization::setCurrentLanguage("ja");
    EXPECT_EQ(Localization::currentLanguage(), "ja");
    EXPECT_EQ(localized("Save"), "保存");
    EXPECT_EQ(localized("Cancel"), "Cancel");
    Localization::setCurrentLanguage("en");
    EXPECT_EQ(localized("Save"), "Save");
    Localization::setCurrentLanguage("fr"); // no catalogue at all
    EXPECT_EQ(localized("Save"), "Save");
}

TEST_F(LocalizationLookup, ADamagedCatalogueIsReportedOnceAndShowsEnglish) {
    auto folder = home.path() / "bundle" / "locale" / "de" / "LC_MESSAGES";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "velmira.mo", std::ios::binary) << "not a catalogue at all";
    Localization::setCurrentLanguage("de");
    // Starts after the language is set, so the one line it collects comes from the lookups: the
    // first reports the file and the second stays quiet.
    foundation::Console::Capture console;
    EXPECT_EQ(localized("Save"), "Save");
    EXPECT_EQ(localized("Save"), "Save");
    ASSERT_EQ(console.lines().size(), 1u) << console.text();
    EXPECT_NE(console.text().find("velmira.mo"), std::string::npos);
}

// The build compiles every language's catalogues into the bundle.
TEST(Localization, TheBundleShipsEnglishAndJapanese) {
    for (const char* language : {"en", "ja"}) {
        std::string error;
        // No fixture here: the main bundle still has its own resource directory, so these are the
        // built catalogues and not the test's.
        auto catalog = MessageCatalog::read(foundation::Bundle::main().resourceDirectory() / "locale" / language
                                                / "LC_MESSAGES" / "velmira.mo",
                                            &error);
        EXPECT_TRUE(catalog) << language << ": " << error;
    }
}

} // namespace
