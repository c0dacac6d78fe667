// When the desktop window draws: a frame per display refresh while something shown moves, an
// activity indicator's endless turn included, and none while nothing does. The host runs as in
// the application, turn by turn, on SDL's display-less driver and the test's manual clock.
#include "support/ScopedEnvironment.h"
#include "support/ScreenTest.h"

#include "platform/foundation/RunLoop.h"
#include "platform/render/WindowHost.h"
#include "platform/ui/views/ActivityIndicatorView.h"

#include <cstdint>
#include <functional>

namespace {

class WindowHostFrameTest : public testsupport::ScreenTest {
protected:
    WindowHostFrameTest() { environment.set("SDL_VIDEODRIVER", "dummy"); }

    // The frames drawn over TURNS turns of the host's loop, one display refresh apart (the host
    // runs the main queue's work itself, before the clock moves).
    std::uint64_t framesOver(render::WindowHost& host, int turns) {
        const std::uint64_t before = host.framesDrawn();
        for (int i = 0; i < turns; ++i) {
            host.runOnce(0);
            advance(1.0 / 60);
        }
        return host.framesDrawn() - before;
    }

    testsupport::ScopedEnvironment environment;
};

} // namespace

TEST_F(WindowHostFrameTest, DrawsEveryRefreshWhileAShownIndicatorTurnsAndNotOnceStopped) {
    auto holder = ui::View::make({0, 0, 100, 100});
    auto spinner = ui::ActivityIndicatorView::make(ui::ActivityIndicatorView::Style::large);
    holder->addSubview(spinner);
    start({200, 200}).show(holder);
    render::WindowHost host({"frames", true});
    // Changes come as the screens make them: work on the main queue, drawn after it runs.
    auto onMainQueue = [](std::function<void()> work) { foundation::RunLoop::main().post(std::move(work)); };
    framesOver(host, 5); // the window's own first events

    EXPECT_EQ(framesOver(host, 30), 0u) << "nothing moves: the host waits";

    onMainQueue([&] { spinner->startAnimating(); });
    EXPECT_EQ(framesOver(host, 30), 30u) << "the endless turn is drawn at every refresh";

    // Inside a hidden view it turns unseen: nothing to draw.
    onMainQueue([&] { holder->setHidden(true); });
    EXPECT_EQ(framesOver(host, 30), 1u);
    onMainQueue([&] { holder->setHidden(false); });
    EXPECT_EQ(framesOver(host, 30), 30u);

    onMainQueue([&] { spinner->stopAnimating(); });
    EXPECT_EQ(framesOver(host, 30), 1u) << "the stop is drawn, and then the host waits again";
}
