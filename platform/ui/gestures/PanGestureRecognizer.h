#pragma once
// Recognizes a drag: it begins once the fingers have moved a few points from where they went
// down, reports a change at every move and ends when the last finger lifts. Translation is the
// movement since the fingers went down (or since setTranslation), velocity the speed of the last
// moves, both in a view's coordinates.
#include "platform/ui/gestures/GestureRecognizer.h"

namespace ui {

class PanGestureRecognizer : public GestureRecognizer {
public:
    // How far the fingers move before the pan begins.
    static constexpr double hysteresis = 10;

    using GestureRecognizer::GestureRecognizer;

    static const ClassInfo& staticClassInfo();
    const ClassInfo& classInfo() const override { return staticClassInfo(); }

    size_t minimumNumberOfTouches() const { return minimumTouches_; }
    void setMinimumNumberOfTouches(size_t touches) { minimumTouches_ = std::max<size_t>(1, touches); }
    size_t maximumNumberOfTouches() const { return maximumTouches_; }
    void setMaximumNumberOfTouches(size_t touches) { maximumTouches_ = touches; }

    gfx::Point translation(const View* in) const;
    void setTranslation(gfx::Point translation, const View* in);
    // Points per second.
    gfx::Point velocity(const View* in) const;

    void touchesBegan(const Touches& touches, const Event& event) override;
    void touchesMoved(const Touches& touches, const Event& event) override;
    void touchesEnded(const Touches& touches, const Event& event) override;
    void reset() override;

private:
    // Keeps the translation continuous when a finger joins or leaves.
    void rebase(gfx::Point before);
    void sample(double timestamp);

    size_t minimumTouches_ = 1;
    size_t maximumTouches_ = SIZE_MAX;
    gfx::Point start_;    // window coordinates
    gfx::Point current_;  // window coordinates
    gfx::Point velocity_; // window points per second
    double lastTime_ = 0;
    gfx::Point lastPoint_;
};

} // namespace ui
