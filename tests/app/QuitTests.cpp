// Quitting with a screen open: closing the window ends the application's scenes before the process
// ends, so every screen is gone while the class information and shared objects it uses in its
// destruction still exist. The result screen's compare view prints its description when it goes;
// at the process's end, after main(), its class name would already be freed.
//
// Quitting while the application still works: a save that has started finishes and leaves a
// whole photo, and a tool's run in progress does not crash the process's end (the exit handlers
// would free what the run uses). A sanitizer build stops the child at a use after free.
#include "support/ConsentState.h"
#include "support/LaunchTest.h"
#include "support/ScopedEnvironment.h"

#include "app/ProcessQuit.h"
#include "engine/ProcessingQueue.h"
#include "engine/VLImageColorizer.h"
#include "engine/VLImageLowQuality.h"
#include "engine/VLImageScaler.h"
#include "platform/foundation/Console.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/photos/AssetCreationRequest.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/scenes/Storyboard.h"
#include "screens/VLResultViewController.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <future>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

using namespace testsupport;

namespace {

class Quit : public LaunchTest {};

// A photo of WIDTH x HEIGHT pixels of noise, which the JPEG encoder cannot take in a hurry.
std::shared_ptr<ui::Image> noisePhoto(int width, int height) {
    std::vector<uint8_t> pixels(size_t(width) * height * 4);
    std::mt19937 random(7);
    for (size_t i = 0; i < pixels.size(); i += 4) {
        const uint32_t bits = random();
        pixels[i] = uint8_t(bits), pixels[i + 1] = uint8_t(bits >> 8), pixels[i + 2] = uint8_t(bits >> 16);
        pixels[i + 3] = 255;
    }
    return ui::Image::make(
        gfx::Bitmap::copy(width, height, gfx::PixelLayout::rgba(), pixels.data(), 4 * size_t(width)));
}

// The process's end takes a while once the first exit handlers have run, as the desktop's
// libraries tear down: a worker still at work meanwhile reaches what those handlers freed (the
// statics made after this call, such as those the work makes on first use).
void slowProcessEnd() {
    std::atexit([] { std::this_thread::sleep_for(std::chrono::milliseconds(1500)); });
}

// The death test's child runs the test afresh, with a temporary home of its own: the folder it
// saves into is its parent's, named in the environment that it inherits.
std::filesystem::path folderSharedWithTheChild(ScopedEnvironment& environment, const std::filesystem::path& own) {
    constexpr const char* name = "VELMIRA_QUIT_TEST_FOLDER";
    if (const char* inherited = std::getenv(name))
        return inherited;
    environment.set(name, own.string());
    return own;
}

// A started save finishes before the process ends: the library holds the whole photo, named,
// with no temporary file left beside it.
TEST_F(Quit, ASaveThatHasStartedLeavesAWholePhoto) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ScopedEnvironment environment;
    const auto library = folderSharedWithTheChild(environment, home.pictures());
    setProfile([&](foundation::DeviceProfile& profile) { profile.photoLibraryFolder = library; });
    // Made at launch in the application, so it outlives what the save uses at the process's end.
    photos::PhotoLibrary::shared();
    EXPECT_EXIT(
        {
            slowProcessEnd();
            // The codecs are in use before a save, since the picked photo was decoded with them.
            (void)gfx::ImageCodec::encodeJPEG(*noisePhoto(8, 8)->bitmap(), 0.9);
            auto photo = noisePhoto(6000, 4000);
            photos::PhotoLibrary::shared().performChanges(
                [photo] { photos::AssetCreationRequest::creationRequestForAsset(photo); }, nullptr);
            photo.reset();
            std::exit(velmira::finishQuitting(0)); // as main() returns
        },
        testing::ExitedWithCode(0), "");
    std::vector<std::filesystem::path> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(library / "Velmira", error))
        files.push_back(entry.path());
    ASSERT_EQ(files.size(), 1u) << "the photo, and nothing half-written beside it";
    EXPECT_EQ(files[0].extension(), ".jpg");
    auto decoded = gfx::ImageCodec::decodeFile(files[0]);
    EXPECT_EQ(decoded.bitmap->width(), 6000);
    EXPECT_EQ(decoded.bitmap->height(), 4000);
}

// Each tool, quit in the middle of its run: the process ends with the window's status, and the
// exit handlers do not run while the run goes on.
TEST_F(Quit, QuittingInTheMiddleOfEachToolEndsTheProcessCleanly) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    using Completion = velmira::ProcessorCompletion<ui::Image>;
    const std::vector<std::pair<std::string, std::function<void(std::shared_ptr<ui::Image>, Completion)>>> tools = {
        {"super resolution, low",
         [](auto photo, Completion done) {
             std::make_shared<velmira::VLImageScaler>()->scaleImage(photo, velmira::ScalerOption::low, done);
         }},
        {"super resolution, high",
         [](auto photo, Completion done) {
             std::make_shared<velmira::VLImageScaler>()->scaleImage(photo, velmira::ScalerOption::high, done);
         }},
        {"colorize",
         [](auto photo, Completion done) {
             std::make_shared<velmira::VLImageColorizer>()->colorizeImage(photo, done);
         }},
        {"lower resolution",
         [](auto photo, Completion done) {
             std::make_shared<velmira::VLImageLowQuality>()->degradeImage(photo, done);
         }},
    };
    for (const auto& [name, start] : tools) {
        SCOPED_TRACE(name);
        EXPECT_EXIT(
            {
                ::dup2(STDERR_FILENO, STDOUT_FILENO);
                slowProcessEnd();
                std::promise<void> started;
                velmira::processingQueue().async([&started] { started.set_value(); });
                start(noisePhoto(4000, 3000), [](auto) {});
                // Into the run, as when the window closes a moment after Start.
                started.get_future().wait();
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                foundation::Console::print(velmira::processingQueue().isIdle() ? "done" : "still working");
                const int status = velmira::finishQuitting(0);
                // main() returns, and the exit handlers run, only once the run has ended.
                foundation::Console::print(velmira::processingQueue().isIdle() ? "main() returns"
                                                                               : "main() returns during the run");
                std::exit(status);
            },
            testing::ExitedWithCode(0), "(^|\n)still working\n(main\\(\\) returns\n)?$");
    }
}

TEST_F(Quit, WithAResultScreenOpenEveryScreenGoesBeforeTheProcessEnds) {
    // The child runs this test afresh rather than a copy of this process with its threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    leaveTracking(services::TrackingAuthorizationStatus::denied);
    launch();
    auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(screen().rootViewController());
    ASSERT_TRUE(navigation);
    auto result = std::static_pointer_cast<velmira::VLResultViewController>(
        ui::Storyboard::named("Main")->instantiateViewController("result"));
    result->type = velmira::VLMenu::superResolution;
    result->beforeImage = ui::Image::named("sr_suitable_2");
    result->afterImage = result->_finalImage = ui::Image::named("sr_unsuitable_1");
    navigation->pushViewController(result, false);
    screen().advance(0.5);
    ASSERT_FALSE(screen().viewsOfClass("VLImageCompareView").empty());
    result.reset();
    navigation.reset();

    // The process's end, as after the window closes: what the host does, then exit(), which
    // destroys the static objects. The child's console goes to its standard error, which the
    // death test reads. A sanitizer build stops the child at a use after free.
    EXPECT_EXIT(
        {
            ::dup2(STDERR_FILENO, STDOUT_FILENO);
            screen().attach(nullptr);
            ui::Application::shared().terminate();
            foundation::Console::print("main() returns");
            std::exit(0);
        },
        testing::ExitedWithCode(0),
        "(^|\n)deinit <VLImageCompareView: 0x[0-9a-f]+; frame = [^\n]*\nmain\\(\\) returns\n$");
}

} // namespace
