#pragma once
// Drives screens without a display, the way a person would: it puts a storyboard's initial
// screen (or any controller or view) into a key window of a given size, finds views by outlet,
// class or accessibility label, taps, double-taps, drags and pinches at views or window points,
// and moves time. Input goes through the window exactly as the desktop's mouse does (hit
// testing, gesture recognizers, controls); after each step the main queue runs and the window is
// laid out, as before a frame is drawn.
//
// Time moves on the manual clock that the test installed (testsupport::ManualClockScope);
// without one the driver throws. A view's accessibility label is its own, else a label's text,
// else a button's current title.
#include "platform/ui/views/View.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/views/Window.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ui::headless {

class ScreenDriver {
public:
    // Makes the main screen this size while the driver lives.
    explicit ScreenDriver(gfx::Size screen = {390, 844});
    ~ScreenDriver();
    ScreenDriver(const ScreenDriver&) = delete;
    ScreenDriver& operator=(const ScreenDriver&) = delete;

    // The storyboard's initial screen as the root of a new key window.
    std::shared_ptr<ViewController> launch(const std::string& storyboardName);
    // A controller as the root of a new key window.
    void show(std::shared_ptr<ViewController> root);
    // A bare view in a plain controller's view.
    void show(std::shared_ptr<View> view);
    // Adopts a window made elsewhere (by Application::launch, for instance).
    void attach(std::shared_ptr<Window> window) { window_ = std::move(window); }

    Window& window() const;
    std::shared_ptr<ViewController> rootViewController() const { return window().rootViewController(); }
    // The screen the user sees: the topmost presented controller, else the root's visible one
    // (a navigation controller's top).
    std::shared_ptr<ViewController> visibleViewController() const;

    // Finding.
    [[nodiscard]] static std::optional<std::string> accessibilityLabel(const View& view);
    // The first visible view (depth first, front to back) with the label.
    std::shared_ptr<View> view(const std::string& accessibilityLabel) const;
    std::vector<std::shared_ptr<View>> views(const std::function<bool(const View&)>& matches) const;
    std::vector<std::shared_ptr<View>> viewsOfClass(const std::string& className) const;
    template <class T>
    std::shared_ptr<T> outlet(ViewController& controller, const std::string& name) const {
        Value value = controller.value(name);
        auto object = std::get_if<std::shared_ptr<Object>>(&value);
        return object ? std::dynamic_pointer_cast<T>(*object) : nullptr;
    }
    // The centre of a view in window coordinates.
    gfx::Point centre(const View& view) const;

    // Input at window points.
    void tap(gfx::Point point);
    void doubleTap(gfx::Point point);
    // From one point to another in `steps` moves over `duration` seconds, then lifts.
    void drag(gfx::Point from, gfx::Point to, int steps = 10, double duration = 0.2);
    // Only the finger going down and moving, without lifting; then release().
    void press(gfx::Point point);
    void moveTo(gfx::Point point, int steps = 1, double duration = 0);
    void release();
    // Two fingers, `startDistance` apart horizontally about `centre`, moving to `endDistance`.
    void pinch(gfx::Point centre, double startDistance, double endDistance, int steps = 10, double duration = 0.2);
    // The same at the centre of a view.
    void tap(const View& view) { tap(centre(view)); }
    void doubleTap(const View& view) { doubleTap(centre(view)); }
    // Taps the view with the accessibility label; throws std::runtime_error when there is none.
    void tapLabelled(const std::string& accessibilityLabel);

    static constexpr double frameInterval = 1.0 / 60;

    // Moves the manual clock a frame at a time (firing timers and animation ends on the way),
    // settling after each frame.
    void advance(double seconds);
    // Runs the main queue and lays out the window.
    void settle();

private:
    void send(std::vector<Window::TouchInput> inputs, double seconds = 0);

    gfx::Rect savedScreen_;
    std::shared_ptr<Window> window_;
    gfx::Point pressed_;
    bool down_ = false;
};

} // namespace ui::headless
