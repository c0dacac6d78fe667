#pragma once
// A window: the root of a view hierarchy on screen. It shows its root view controller's view
// filling its bounds, with the views of presented controllers above it, and it turns input into
// touches: the host (the desktop window, or a test driver) reports fingers going down, moving and
// lifting at window points, and the window hit-tests, counts taps, feeds the gesture recognizers
// of the touched views and their superviews, and hands the touches to the touched views unless a
// recognizer has taken them (see GestureRecognizer).
//
// A new window is hidden; makeKeyAndVisible() shows it and makes it the application's key window,
// and its root view controller then appears.
#include "platform/ui/gestures/GestureRecognizer.h"
#include "platform/ui/gestures/Touch.h"
#include "platform/ui/views/View.h"

#include <map>
#include <memory>
#include <vector>

namespace ui {

class ViewController;
class WindowScene;

class Window : public View {
public:
    // Taps count as repeated while they follow each other this closely in time and space.
    static constexpr double multipleTapInterval = 0.35;
    static constexpr double multipleTapDistance = 40;

    // A window covering the main screen, or a given frame.
    Window();
    explicit Window(const gfx::Rect& frame);
    ~Window() override;
    [[nodiscard]] static std::shared_ptr<Window> make(const gfx::Rect& frame) {
        return std::make_shared<Window>(frame);
    }
    // A window for a scene, covering its screen.
    [[nodiscard]] static std::shared_ptr<Window> make(const std::shared_ptr<WindowScene>& scene);

    static const ClassInfo& staticClassInfo();
    const ClassInfo& classInfo() const override { return staticClassInfo(); }

    // The root view controller: setting it replaces the old one at once, without animation.
    std::shared_ptr<ViewController> rootViewController() const { return rootViewController_; }
    void setRootViewController(std::shared_ptr<ViewController> controller);

    std::shared_ptr<WindowScene> windowScene() const { return scene_.lock(); }
    void setWindowScene(std::weak_ptr<WindowScene> scene) { scene_ = std::move(scene); }

    void makeKeyAndVisible();
    void makeKey();
    bool isKeyWindow() const;

    // Input: one report per finger that went down, moved, lifted or was cancelled, all at one
    // moment (a pinch moves two fingers in one report).
    struct TouchInput {
        int finger = 0;
        Touch::Phase phase = Touch::Phase::began;
        gfx::Point location;
    };
    void sendTouches(const std::vector<TouchInput>& inputs);
    // Whether any finger is down.
    bool isTracking() const { return !sequence_.touches.empty(); }

    void layoutSubviews() override;
    void setFrame(const gfx::Rect& frame) override;

private:
    struct Sequence {
        std::map<int, std::shared_ptr<Touch>> touches;
        std::map<int, gfx::Point> starts;
        std::vector<std::shared_ptr<GestureRecognizer>> recognizers;
        bool viewsCancelled = false;
    };
    void collectRecognizers(const std::shared_ptr<View>& hit);
    std::vector<GestureRecognizer::State> recognizersStates() const;
    void deliverToRecognizers(Touch::Phase phase, const Touches& touches, const Event& event);
    // After recognizers changed state: the winners make the others fail and take the touches.
    void settle(const std::vector<GestureRecognizer::State>& before, const Event& event);
    void deliverToViews(Touch::Phase phase, const Touches& touches, const Event& event);
    int tapCount(gfx::Point location, double time) const;

    std::shared_ptr<ViewController> rootViewController_;
    std::weak_ptr<WindowScene> scene_;
    Sequence sequence_;
    // The last lifted tap, for counting repeated taps.
    struct LastTap {
        gfx::Point location;
        double time = -1;
        int count = 0;
    } lastTap_;
};

} // namespace ui
