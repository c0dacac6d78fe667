/*
 * Plays a user's input into a window and moves time on by hand. Taps, drags and pinches all become
 * touch inputs for send(), which first lets time pass, then hands them to the window and settles,
 * so that work queued by one input runs before the next is sent. A window has to be shown,
 * launched or attached first, since window() throws without one. Waiting goes through advance(),
 * which steps a manual clock frame by frame.
 */
#include "platform/ui/headless/ScreenDriver.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/ManualClock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/views/Screen.h"
#include "platform/ui/scenes/Storyboard.h"

#include <algorithm>
#include <stdexcept>

namespace ui::headless {

// The old bounds are read in the initializer, before the body replaces them, so the destructor can
// restore them.
ScreenDriver::ScreenDriver(gfx::Size screen) : savedScreen_(Screen::main().bounds()) {
    Screen::main().setBounds({0, 0, screen.width, screen.height});
}

ScreenDriver::~ScreenDriver() {
    // The root controller is detached while the window still exists; the screen gets its old
    // bounds back last.
    if (window_)
        window_->setRootViewController(nullptr);
    window_.reset();
    Screen::main().setBounds(savedScreen_);
}

Window& ScreenDriver::window() const {
    if (!window_)
        throw std::logic_error("the screen driver shows nothing yet");
    return *window_;
}

std::shared_ptr<ViewController> ScreenDriver::launch(const std::string& storyboardName) {
    auto root = Storyboard::named(storyboardName)->instantiateInitialViewController();
    if (!root)
        throw std::runtime_error(storyboardName + ".storyboard has no initial scene");
    show(root);
    return root;
}

void ScreenDriver::show(std::shared_ptr<ViewController> root) {
    // The window takes its size from the main screen, which the constructor has already resized.
    window_ = Window::make(Screen::main().bounds());
    window_->setRootViewController(std::move(root));
    window_->makeKeyAndVisible();
    settle();
}

void ScreenDriver::show(std::shared_ptr<View> view) {
    auto holder = ViewController::make();
    holder->view()->addSubview(std::move(view));
    show(holder);
}

std::shared_ptr<ViewController> ScreenDriver::visibleViewController() const {
    auto controller = window().rootViewController();
    // Follows the chain of presentations to its end: if the root presents A and A presents B, the
    // result is B. A navigation controller is unwrapped only after that, and only one level deep.
    while (controller && controller->presentedViewController())
        controller = controller->presentedViewController();
    if (auto navigation = std::dynamic_pointer_cast<NavigationController>(controller))
        return navigation->topViewController();
    return controller;
}

std::optional<std::string> ScreenDriver::accessibilityLabel(const View& view) {
    if (view.accessibilityLabel())
        return view.accessibilityLabel();
    if (auto label = dynamic_cast<const Label*>(&view))
        return label->text();
    if (auto button = dynamic_cast<const Button*>(&view))
        return button->currentTitle();
    return std::nullopt;
}

std::vector<std::shared_ptr<View>> ScreenDriver::views(const std::function<bool(const View&)>& matches) const {
    std::vector<std::shared_ptr<View>> found;
    std::function<void(const std::shared_ptr<View>&)> walk = [&](const std::shared_ptr<View>& v) {
        // Returning here skips the whole subtree, so a visible child of a hidden view is not
        // found.
        if (v->isHidden())
            return;
        // Front to back: later subviews lie on top.
        auto& subs = v->subviews();
        for (auto it = subs.rbegin(); it != subs.rend(); ++it)
            walk(*it);
        // A view is tested after its subviews, so when a parent and its child both match, the
        // child comes first and view() picks it.
        if (matches(*v))
            found.push_back(v);
    };
    walk(std::static_pointer_cast<View>(window().shared_from_this()));
    return found;
}

std::shared_ptr<View> ScreenDriver::view(const std::string& label) const {
    auto found = views([&](const View& v) { return accessibilityLabel(v) == label; });
    return found.empty() ? nullptr : found.front();
}

std::vector<std::shared_ptr<View>> ScreenDriver::viewsOfClass(const std::string& className) const {
    return views([&](const View& v) { return v.isKindOf(className); });
}

gfx::Point ScreenDriver::centre(const View& view) const { return view.convert(view.bounds().center(), nullptr); }

void ScreenDriver::send(std::vector<Window::TouchInput> inputs, double seconds) {
    // The wait comes before the input: the seconds are the gap since the previous input, not a
    // pause after this one. With 0 seconds the clock is not touched, so no manual clock is needed.
    if (seconds > 0)
        advance(seconds);
    window().sendTouches(inputs);
    settle();
}

void ScreenDriver::tap(gfx::Point point) {
    send({{0, Touch::Phase::began, point}});
    // The finger lifts 0.05 s after it went down, at the same point.
    send({{0, Touch::Phase::ended, point}}, 0.05);
}

void ScreenDriver::doubleTap(gfx::Point point) {
    tap(point);
    // Leaves 0.1 s between the first lift and the second touch, so the second touch begins 0.15 s
    // after the first one.
    advance(0.1);
    tap(point);
}

void ScreenDriver::tapLabelled(const std::string& label) {
    auto found = view(label);
    if (!found)
        throw std::runtime_error("no view labelled \"" + label + "\" on screen");
    tap(*found);
}

void ScreenDriver::press(gfx::Point point) {
    send({{0, Touch::Phase::began, point}});
    pressed_ = point;
    down_ = true;
}

void ScreenDriver::moveTo(gfx::Point point, int steps, double duration) {
    if (!down_)
        return;
    // The start is copied because pressed_ changes with every step. Moving x from 0 to 100 in 4
    // steps sends 25, 50, 75 and 100; a duration of 0.2 s then waits 0.05 s before each.
    gfx::Point from = pressed_;
    steps = std::max(1, steps);
    for (int i = 1; i <= steps; ++i) {
        double f = double(i) / steps;
        pressed_ = {from.x + (point.x - from.x) * f, from.y + (point.y - from.y) * f};
        send({{0, Touch::Phase::moved, pressed_}}, duration / steps);
    }
}

void ScreenDriver::release() {
    if (!down_)
        return;
    // Cleared before the input is sent, so a second release() does nothing. The finger lifts where
    // the last move left it.
    down_ = false;
    send({{0, Touch::Phase::ended, pressed_}});
}

void ScreenDriver::drag(gfx::Point from, gfx::Point to, int steps, double duration) {
    press(from);
    moveTo(to, steps, duration);
    release();
}

void ScreenDriver::pinch(gfx::Point c, double startDistance, double endDistance, int steps, double duration) {
    // Finger 0 lies left of the centre and finger 1 right of it, each at half the distance, so the
    // midpoint stays put.
    auto fingers = [&](double distance, Touch::Phase phase) {
        return std::vector<Window::TouchInput>{{0, phase, {c.x - distance / 2, c.y}},
                                               {1, phase, {c.x + distance / 2, c.y}}};
    };
    send(fingers(startDistance, Touch::Phase::began));
    steps = std::max(1, steps);
    // The distance changes evenly: from 100 to 200 in 4 steps it is 125, 150, 175 and 200.
    // Counting from 1 avoids repeating the starting distance as a move.
    for (int i = 1; i <= steps; ++i)
        send(fingers(startDistance + (endDistance - startDistance) * i / steps, Touch::Phase::moved), duration / steps);
    send(fingers(endDistance, Touch::Phase::ended));
}

void ScreenDriver::advance(double seconds) {
    auto* clock = dynamic_cast<foundation::ManualClock*>(&foundation::Clock::current());
    if (!clock)
        throw std::logic_error("the screen driver needs a manual clock (testsupport::ManualClockScope)");
    // Frame by frame, as a display would: the window is laid out between steps.
    settle();
    // A negative time counts as 0, so the clock never runs backwards here.
    double end = clock->time() + std::max(0.0, seconds);
    while (clock->time() < end) {
        // The last step is cut to what remains: 0.04 s is two full frames and then about 0.0067 s.
        clock->advance(std::min(frameInterval, end - clock->time()));
        settle();
    }
}

void ScreenDriver::settle() {
    // The queue runs before layout, so that changes made by queued work are laid out in the same
    // step.
    foundation::RunLoop::main().runPending();
    if (window_)
        window_->layoutIfNeeded();
}

} // namespace ui::headless
