// What the services keep on this machine: the collection switches across runs, analytics events
// as JSON lines only while collection is on, in a bounded log, and the state files: a value that
// cannot be read costing only its key, a file that is no JSON object moved aside with one console
// line, the service starting from its first run; an unreadable one left as it is; links followed;
// and two copies of the program losing nothing.
#include "ServicesTest.h"

#include "platform/foundation/Console.h"
#include "platform/foundation/StateFile.h"
#include "platform/foundation/UserDirectories.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/services/ReviewRequest.h"

#include <gtest/gtest.h>

#include <climits>
#include <csignal>
#include <fstream>
#include <sstream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace services;
using namespace services_test;
namespace fs = std::filesystem;

namespace {

std::string contentsOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeFile(const fs::path& file, const std::string& contents) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << contents;
}

std::vector<foundation::Json> eventLines() {
    std::vector<foundation::Json> lines;
    std::istringstream text(contentsOf(Analytics::eventLogPath()));
    for (std::string line; std::getline(text, line);) {
        auto json = foundation::Json::parse(line);
        EXPECT_TRUE(json) << line;
        if (json)
            lines.push_back(*json);
    }
    return lines;
}

// Runs WORK in a second process, a second copy of the program, and at the same time here; the
// second process's result (its exit status).
int inTwoProcesses(const std::function<int()>& work) {
    int go[2];
    if (::pipe(go) != 0)
        return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        char start;
        ::close(go[1]);
        ::_exit(::read(go[0], &start, 1) == 1 ? work() : 255);
    }
    ::close(go[0]);
    (void)!::write(go[1], "!", 1); // both begin now
    ::close(go[1]);
    work();
    int status = -1;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Each state file, what a new installation answers, a change that writes an answer to it, and
// whether that answer is in force.
struct StateFileCase {
    const char* file;
    std::function<bool()> firstRunState;
    std::function<void()> change;
    std::function<bool()> answered;
};

std::vector<StateFileCase> stateFiles() {
    using photos::AccessLevel;
    using photos::AuthorizationStatus;
    return {
        {"consent.json", [] { return ConsentInformation::shared().consentStatus() == ConsentStatus::unknown; },
         [] { ConsentInformation::shared().recordAnswer(ConsentAnswer::consent); },
         [] { return ConsentInformation::shared().answer() == ConsentAnswer::consent; }},
        {"tracking.json",
         [] {
             return TrackingAuthorization::shared().trackingAuthorizationStatus()
                 == TrackingAuthorizationStatus::notDetermined;
         },
         [] {
             TrackingAuthorization::shared().setTrackingAuthorizationStatus(TrackingAuthorizationStatus::authorized);
         },
         [] {
             return TrackingAuthorization::shared().trackingAuthorizationStatus()
                 == TrackingAuthorizationStatus::authorized;
         }},
        {"analytics.json", [] { return !Analytics::isAnalyticsCollectionEnabled(); },
         [] { Analytics::setAnalyticsCollectionEnabled(true); },
         [] { return Analytics::isAnalyticsCollectionEnabled(); }},
        {"crash-reporter.json", [] { return !CrashReporter::isCrashlyticsCollectionEnabled(); },
         [] { CrashReporter::setCrashlyticsCollectionEnabled(true); },
         [] { return CrashReporter::isCrashlyticsCollectionEnabled(); }},
        {"review.json", [] { return ReviewRequest::requestCount() == 0; },
         [] { ReviewRequest::requestReview(nullptr); }, [] { return ReviewRequest::requestCount() == 1; }},
        {"photo-access.json",
         [] {
             return photos::PhotoLibrary::shared().authorizationStatus(AccessLevel::readWrite)
                 == AuthorizationStatus::notDetermined;
         },
         [] {
             photos::PhotoLibrary::shared().setAuthorizationStatus(AccessLevel::addOnly,
                                                                   AuthorizationStatus::authorized);
         },
         [] {
             return photos::PhotoLibrary::shared().authorizationStatus(AccessLevel::addOnly)
                 == AuthorizationStatus::authorized;
         }},
    };
}

using RecordsTest = ServicesTest;

TEST_F(RecordsTest, CollectionSwitchesStartFromTheBundleDefaultAndOutliveARelaunch) {
    AppServices::configure();
    EXPECT_FALSE(Analytics::isAnalyticsCollectionEnabled()) << "the bundle's default";
    EXPECT_FALSE(CrashReporter::isCrashlyticsCollectionEnabled());
    Analytics::setAnalyticsCollectionEnabled(true);
    CrashReporter::setCrashlyticsCollectionEnabled(true);
    relaunch();
    EXPECT_TRUE(Analytics::isAnalyticsCollectionEnabled());
    EXPECT_TRUE(CrashReporter::isCrashlyticsCollectionEnabled());
    CrashReporter::setCrashlyticsCollectionEnabled(false);
    relaunch();
    EXPECT_TRUE(Analytics::isAnalyticsCollectionEnabled());
    EXPECT_FALSE(CrashReporter::isCrashlyticsCollectionEnabled());
}

TEST_F(RecordsTest, EventsAreRecordedAsJsonLinesOnlyWhileCollectionIsOn) {
    foundation::Console::Capture console;
    Analytics::logEvent("BeforeConfigure");
    AppServices::configure();
    Analytics::logEvent("WhileOff");
    Analytics::setAnalyticsCollectionEnabled(true);
    Analytics::logEvent("EnhanceQualitySave");
    Analytics::logEvent("Tool_Used", {{"tool", "colorize"}, {"count", 2}});
    Analytics::logEvent("not valid!");
    Analytics::logEvent("");
    Analytics::setAnalyticsCollectionEnabled(false);
    Analytics::logEvent("AfterOff");

    auto lines = eventLines();
    ASSERT_EQ(lines.size(), 2u) << contentsOf(Analytics::eventLogPath()) << console.text();
    EXPECT_EQ(*lines[0].find("name")->stringValue(), "EnhanceQualitySave");
    EXPECT_TRUE(lines[0].find("parameters")->objectValue()->empty());
    EXPECT_EQ(*lines[1].find("name")->stringValue(), "Tool_Used");
    EXPECT_EQ(*lines[1].find("parameters")->find("tool")->stringValue(), "colorize");
    const std::string time = *lines[1].find("time")->stringValue();
    EXPECT_EQ(time.size(), 24u) << time; // 2026-12-17T04:24:15.123Z
    EXPECT_EQ(time.back(), 'Z');
    // One line for the event before configure() and one per bad name; none for collection off.
    EXPECT_EQ(console.lines().size(), 3u) << console.text();
}

TEST_F(RecordsTest, AnEventLogEndingInACutOffLineIsMovedAsideBeforeTheNextEvent) {
    AppServices::configure();
    Analytics::setAnalyticsCollectionEnabled(true);
    writeFile(Analytics::eventLogPath(), "{\"name\": \"Whole\"}\n{\"name\": \"Cut");
    foundation::Console::Capture console;
    Analytics::logEvent("Next");
    ASSERT_EQ(eventLines().size(), 1u);
    EXPECT_EQ(contentsOf(fs::path(Analytics::eventLogPath()) += ".corrupt"), "{\"name\": \"Whole\"}\n{\"name\": \"Cut");
    EXPECT_EQ(console.lines().size(), 1u);
}

// A damaged state file costs only what cannot be read. A value that cannot be read, beside the
// user's answer, is left out with one console line naming its key; the answer is kept, and the
// file stays as it is until the next change, which moves it aside before writing it anew. A file
// that is no JSON object at all is moved aside at once, and the service starts afresh.
TEST_F(RecordsTest, ADamagedStateFileCostsOnlyWhatCannotBeRead) {
    AppServices::configure();
    const fs::path folder = foundation::UserDirectories::applicationDataDirectory();
    const std::string deep = std::string(300, '[') + std::string(300, ']');
    struct Damage {
        const char* name;
        std::function<std::string(const std::string& answered)> make;
        bool keepsAnswer;
    };
    auto beside = [](std::string value) {
        return [value](const std::string& answered) { return "{\"extra\": " + value + "," + answered.substr(1); };
    };
    const std::vector<Damage> damages = {
        {"1e400 beside the answer", beside("1e400"), true},
        {"a value 300 deep under an unused key", beside("{\"a\": " + deep + "}"), true},
        {"NaN beside the answer", beside("NaN"), true},
        {"cut off", [](const std::string&) { return "{\"status\": 3,"; }, false},
        {"a list", [](const std::string&) { return "[1, 2]"; }, false},
        {"no text", [](const std::string&) { return "\xff\xfe not json"; }, false},
    };
    for (const auto& damage : damages) {
        for (const auto& c : stateFiles()) {
            SCOPED_TRACE(std::string(c.file) + " holding " + damage.name);
            const fs::path file = folder / c.file;
            const fs::path aside = folder / (std::string(c.file) + ".corrupt");
            fs::remove_all(folder);
            relaunch();
            c.change(); // the user's answer, as the service writes it
            const std::string damaged = damage.make(contentsOf(file));
            writeFile(file, damaged);

            foundation::Console::Capture console;
            relaunch();
            EXPECT_EQ(c.answered(), damage.keepsAnswer);
            ASSERT_EQ(console.lines().size(), 1u) << console.text();
            if (damage.keepsAnswer) {
                EXPECT_NE(console.text().find("\"extra\""), std::string::npos) << console.text();
                EXPECT_EQ(contentsOf(file), damaged) << "left as it is until the next change";
                EXPECT_FALSE(fs::exists(aside));
            } else {
                EXPECT_EQ(contentsOf(aside), damaged);
            }

            // The next change writes the file anew, without what could not be read; the damaged
            // file is kept for a person to see, and the answer stays.
            EXPECT_TRUE(foundation::StateFile(c.file).write({{"next", true}}));
            EXPECT_EQ(contentsOf(aside), damaged) << "kept for a person to see";
            auto rewritten = foundation::Json::parse(contentsOf(file));
            ASSERT_TRUE(rewritten);
            EXPECT_FALSE(rewritten->find("extra"));
            relaunch();
            EXPECT_EQ(c.answered(), damage.keepsAnswer);
            EXPECT_EQ(console.lines().size(), damage.keepsAnswer ? 2u : 1u) << console.text();
        }
    }
}

// A file that merely cannot be read is not damaged: it is left as it is and never replaced, and
// one console line a run says so however often it is read; each change that cannot be kept in
// it says so too.
TEST_F(RecordsTest, AnUnreadableStateFileIsLeftAsItIs) {
    AppServices::configure();
    struct Damage {
        const char* name;
        std::function<void(const fs::path&)> make;
    };
    std::vector<Damage> damages = {
        {"a folder", [](const fs::path& f) { fs::create_directories(f / "inside"); }},
        {"too large",
         [](const fs::path& f) {
             writeFile(f, "{}");
             fs::resize_file(f, 2 << 20);
         }},
    };
    if (::geteuid() != 0)
        damages.push_back({"no permission", [](const fs::path& f) {
                               writeFile(f, "{\"status\": \"authorized\", \"requestCount\": 2}");
                               fs::permissions(f, fs::perms::none);
                           }});
    const fs::path folder = foundation::UserDirectories::applicationDataDirectory();
    for (const auto& damage : damages) {
        for (const auto& c : stateFiles()) {
            SCOPED_TRACE(std::string(c.file) + " as " + damage.name);
            fs::remove_all(folder);
            fs::create_directories(folder);
            damage.make(folder / c.file);
            const auto type = fs::status(folder / c.file).type();
            const auto size = type == fs::file_type::regular ? fs::file_size(folder / c.file) : 0;
            foundation::Console::Capture console;
            relaunch();
            EXPECT_TRUE(c.firstRunState());
            EXPECT_TRUE(c.firstRunState());
            ASSERT_EQ(console.lines().size(), 1u) << console.text();
            EXPECT_NE(console.text().find("left as it is"), std::string::npos) << console.text();
            c.change();
            EXPECT_EQ(console.lines().size(), 2u) << console.text();
            EXPECT_EQ(fs::status(folder / c.file).type(), type);
            if (type == fs::file_type::regular) {
                EXPECT_EQ(fs::file_size(folder / c.file), size);
            }
            EXPECT_FALSE(fs::exists(folder / (std::string(c.file) + ".corrupt")));
        }
    }
}

// A state file that is a link stays one: it is read through, the change goes to the file it
// points to, and so does a reset.
TEST_F(RecordsTest, AStateFileThatIsALinkIsReadAndWrittenThrough) {
    AppServices::configure();
    const fs::path folder = foundation::UserDirectories::applicationDataDirectory();
    const fs::path dotfiles = foundation::UserDirectories::home() / "dotfiles";
    for (const auto& c : stateFiles()) {
        SCOPED_TRACE(c.file);
        fs::remove_all(folder);
        fs::remove_all(dotfiles);
        fs::create_directories(folder);
        const std::string original = "{\"keptBy\": \"another version\"}";
        writeFile(dotfiles / c.file, original);
        fs::create_symlink(dotfiles / c.file, folder / c.file);
        foundation::Console::Capture console;
        relaunch();
        EXPECT_TRUE(c.firstRunState());
        c.change();
        EXPECT_TRUE(console.lines().empty()) << console.text();
        EXPECT_TRUE(fs::is_symlink(folder / c.file));
        const std::string written = contentsOf(dotfiles / c.file);
        EXPECT_NE(written, original);
        EXPECT_NE(written.find("another version"), std::string::npos) << written;
    }
    // And an answer the linked file holds is the one in force.
    fs::remove_all(folder);
    fs::create_directories(folder);
    writeFile(dotfiles / "tracking.json", "{\"status\": \"authorized\"}");
    fs::create_symlink(dotfiles / "tracking.json", folder / "tracking.json");
    relaunch();
    EXPECT_EQ(TrackingAuthorization::shared().trackingAuthorizationStatus(), TrackingAuthorizationStatus::authorized);

    // Forgetting the consent answer forgets it where the link points; the link stays, and the
    // next answer goes through it again.
    writeFile(dotfiles / "consent.json", "{\"answer\": \"consent\", \"status\": 3}");
    fs::create_symlink(dotfiles / "consent.json", folder / "consent.json");
    relaunch();
    ASSERT_EQ(ConsentInformation::shared().answer(), ConsentAnswer::consent);
    ConsentInformation::shared().reset();
    EXPECT_TRUE(fs::is_symlink(folder / "consent.json"));
    EXPECT_FALSE(fs::exists(dotfiles / "consent.json"));
    relaunch();
    EXPECT_EQ(ConsentInformation::shared().answer(), ConsentAnswer::none);
    EXPECT_EQ(ConsentInformation::shared().consentStatus(), ConsentStatus::unknown);
    ConsentInformation::shared().recordAnswer(ConsentAnswer::doNotConsent);
    EXPECT_TRUE(fs::is_symlink(folder / "consent.json"));
    EXPECT_NE(contentsOf(dotfiles / "consent.json").find("doNotConsent"), std::string::npos);
}

// A count or a time beyond every sensible range, as a damaged or hand-edited file may hold, is
// kept within range: nothing overflows.
TEST_F(RecordsTest, OutOfRangeReviewRecordsAreClampedWhenRead) {
    const fs::path file = foundation::UserDirectories::applicationDataDirectory() / "review.json";
    writeFile(file, "{\"requestCount\": 9223372036854775807,"
                    " \"promptTimes\": [9223372036854775807, -9223372036854775807, 1800000000]}");
    EXPECT_EQ(ReviewRequest::requestCount(), INT_MAX);
    auto times = ReviewRequest::promptTimes();
    ASSERT_EQ(times.size(), 1u);
    EXPECT_EQ(std::chrono::system_clock::to_time_t(times[0]), 1800000000);
    ReviewRequest::requestReview(nullptr);
    EXPECT_EQ(ReviewRequest::requestCount(), INT_MAX);
    writeFile(file, "{\"requestCount\": -5}");
    ReviewRequest::requestReview(nullptr);
    EXPECT_EQ(ReviewRequest::requestCount(), 1);
}

// Two copies of the program at once: every review request is counted, and neither takes the
// other's half-appended event for a cut-off line.
TEST_F(RecordsTest, TwoCopiesOfTheProgramLoseNothing) {
    AppServices::configure();
    Analytics::setAnalyticsCollectionEnabled(true);
    foundation::Console::Capture console;
    const int child = inTwoProcesses([] {
        for (int i = 0; i < 4000; ++i)
            Analytics::logEvent("Tool_Used", {{"step", i}});
        for (int i = 0; i < 100; ++i)
            ReviewRequest::requestReview(nullptr);
        return 0;
    });
    EXPECT_EQ(child, 0);
    EXPECT_EQ(ReviewRequest::requestCount(), 200);
    EXPECT_EQ(eventLines().size(), 8000u);
    EXPECT_FALSE(fs::exists(fs::path(Analytics::eventLogPath()) += ".corrupt"));
    EXPECT_TRUE(console.lines().empty()) << console.text();
}

// The log is bounded: past its size it becomes the one older log (replacing the one before) and
// a new log begins.
TEST_F(RecordsTest, TheEventLogRollsOverToOneOlderLog) {
    AppServices::configure();
    Analytics::setAnalyticsCollectionEnabled(true);
    const fs::path log = Analytics::eventLogPath();
    const fs::path older = fs::path(log) += ".1";
    const std::string line = "{\"name\": \"Earlier\"}\n";
    std::string full;
    while (full.size() + line.size() <= Analytics::largestEventLog)
        full += line;
    writeFile(log, full);
    writeFile(older, "the log before\n");
    Analytics::logEvent("Next");
    EXPECT_EQ(contentsOf(older), full);
    ASSERT_EQ(eventLines().size(), 1u);
    EXPECT_EQ(*eventLines()[0].find("name")->stringValue(), "Next");
    Analytics::logEvent("Again");
    EXPECT_EQ(eventLines().size(), 2u);
    EXPECT_EQ(contentsOf(older), full);
}

// Events that cannot be recorded (a full disk: here a file-size limit, in a second process so
// that the limit and the once-a-run line stay there) are dropped with one console line a run,
// and no part of a line is left in the log.
TEST_F(RecordsTest, EventsThatCannotBeRecordedAreReportedOnce) {
    AppServices::configure();
    Analytics::setAnalyticsCollectionEnabled(true);
    writeFile(Analytics::eventLogPath(), "{\"name\": \"Earlier\"}\n");
    const pid_t child = ::fork();
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit tight{};
        ::getrlimit(RLIMIT_FSIZE, &tight);
        tight.rlim_cur = 30;
        ::setrlimit(RLIMIT_FSIZE, &tight);
        foundation::Console::Capture console;
        for (int i = 0; i < 5; ++i)
            Analytics::logEvent("EnhanceQualitySave");
        ::_exit(int(console.lines().size()));
    }
    int status = -1;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1) << "console lines";
    EXPECT_EQ(contentsOf(Analytics::eventLogPath()), "{\"name\": \"Earlier\"}\n");
}

} // namespace
