// The process entry without its bundle or with a wrong command line: one line and a failing
// status, before any window opens (these tests run without a display).
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Console.h"
#include "platform/render/ApplicationMain.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <unistd.h>

namespace {

TEST(ApplicationMain, RefusesToStartWithoutTheBundle) {
    auto& bundle = foundation::Bundle::main();
    const auto saved = bundle.resourceDirectory();
    const auto empty = std::filesystem::temp_directory_path() / ("velmira-bundle-" + std::to_string(::getpid()));
    std::filesystem::create_directories(empty);
    struct Case {
        std::filesystem::path folder;
        std::string problem;
    };
    const Case cases[] = {
        {empty / "resources", "is missing"},
        {empty, "has no Info.json"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        bundle.setResourceDirectory(c.folder);
        foundation::Console::Capture console;
        char name[] = "velmira";
        char* argv[] = {name, nullptr};
        EXPECT_EQ(render::applicationMain(1, argv, {"AppDelegate", "Velmira", "velmira"}), 1);
        ASSERT_EQ(console.lines().size(), 1u);
        EXPECT_EQ(console.lines()[0].rfind("Velmira: the bundle folder " + c.folder.string() + " " + c.problem, 0), 0u)
            << console.lines()[0];
    }
    bundle.setResourceDirectory(saved);
    std::filesystem::remove_all(empty);
}

// The usage line names the program as the application calls itself, not as the platform would.
TEST(ApplicationMain, AnUnknownArgumentGetsTheApplicationsUsageLine) {
    foundation::Console::Capture console;
    char name[] = "photo-tool", argument[] = "--bogus";
    char* argv[] = {name, argument, nullptr};
    EXPECT_EQ(render::applicationMain(2, argv, {"AppDelegate", "Photo Tool", "photo-tool"}), 2);
    ASSERT_EQ(console.lines().size(), 1u);
    EXPECT_EQ(console.lines()[0], "Unknown argument \"--bogus\". Usage: photo-tool [--device key=value]...");
}

} // namespace
