// What the services keep on this machine: the collection switches across runs, analytics events
// as JSON lines only while collection is on, and every state file that is damaged moved aside
// with one console line, the service starting from its first run.
#include "ServicesTest.h"

#include "platform/foundation/Console.h"
#include "platform/foundation/UserDirectories.h"
#include "platform/services/ReviewRequest.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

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

TEST_F(RecordsTest, ADamagedStateFileIsMovedAsideAndTheServiceStartsAfresh) {
    AppServices::configure();
    struct Case {
        const char* file;
        std::function<bool()> firstRunState;
    };
    const Case cases[] = {
        {"consent.json", [] { return ConsentInformation::shared().consentStatus() == ConsentStatus::unknown; }},
        {"tracking.json",
         [] {
             return TrackingAuthorization::shared().trackingAuthorizationStatus() ==
                    TrackingAuthorizationStatus::notDetermined;
         }},
        {"analytics.json", [] { return !Analytics::isAnalyticsCollectionEnabled(); }},
        {"crash-reporter.json", [] { return !CrashReporter::isCrashlyticsCollectionEnabled(); }},
        {"review.json", [] { return ReviewRequest::requestCount() == 0; }},
    };
    const fs::path folder = foundation::UserDirectories::applicationDataDirectory();
    for (const char* damage : {"{\"status\": 3,", "[1, 2]", "\xff\xfe not json"}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.file) + " holding " + damage);
            fs::remove_all(folder);
            writeFile(folder / c.file, damage);
            foundation::Console::Capture console;
            relaunch();
            EXPECT_TRUE(c.firstRunState());
            EXPECT_EQ(console.lines().size(), 1u) << console.text();
            EXPECT_EQ(contentsOf(folder / (std::string(c.file) + ".corrupt")), damage);
        }
    }
}

} // namespace
