#pragma once
// A view that can play a short entrance animation of its own, configured by name from scene
// files: "fadeIn", "zoomIn", "zoomOut", "slideLeft", "slideRight", "slideUp", "slideDown" or
// "pop", with a duration, a delay and a damping-free ease-out curve. animate() plays it; with
// autoRun set it also plays when the view is first added to a superview. Nothing plays unless a
// scene file or the code asks for it.
#include "platform/ui/views/View.h"

#include <functional>
#include <string>

namespace components {

class AnimatableView : public ui::View {
public:
    explicit AnimatableView(const gfx::Rect& frame = {}) : View(frame) {}

    static const ui::ClassInfo& staticClassInfo();
    const ui::ClassInfo& classInfo() const override { return staticClassInfo(); }

    const std::string& animation() const { return animation_; }
    void setAnimation(std::string name) { animation_ = std::move(name); }
    double duration() const { return duration_; }
    void setDuration(double seconds) { duration_ = seconds; }
    double delay() const { return delay_; }
    void setDelay(double seconds) { delay_ = seconds; }
    bool autoRun() const { return autoRun_; }
    void setAutoRun(bool autoRun) { autoRun_ = autoRun; }

    // Plays the named animation from its starting look to the view's current look; an unknown
    // or empty name completes at once without moving anything.
    void animate(std::function<void(bool finished)> completion = {});

    void didMoveToSuperview() override;

private:
    std::string animation_;
    double duration_ = 0.7;
    double delay_ = 0;
    bool autoRun_ = false;
    bool played_ = false;
};

} // namespace components
