// Quitting with a screen open: closing the window ends the application's scenes before the process
// ends, so every screen is gone while the class information and shared objects it uses in its
// destruction still exist. The result screen's compare view prints its description when it goes;
// at the process's end, after main(), its class name would already be freed.
#include "support/ConsentState.h"
#include "support/LaunchTest.h"

#include "platform/foundation/Console.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/scenes/Storyboard.h"
#include "screens/VLResultViewController.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <unistd.h>

using namespace testsupport;

namespace {

class Quit : public LaunchTest {};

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
