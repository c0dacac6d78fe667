#pragma once
// Recognizes two fingers moving apart or together: it begins once their distance has changed by
// a few points and ends when one of them lifts. Scale is the distance now over the distance when
// the fingers went down (setScale re-bases it); the location is the point between the fingers.
#include "platform/ui/gestures/GestureRecognizer.h"

namespace ui {

class PinchGestureRecognizer : public GestureRecognizer {
public:
    // How much the distance changes before the pinch begins.
    static constexpr double hysteresis = 5;

    using GestureRecognizer::GestureRecognizer;

    static const ClassInfo& staticClassInfo();
    const ClassInfo& classInfo() const override { return staticClassInfo(); }

    double scale() const { return scale_; }
    void setScale(double scale);
    // Scale per second.
    double velocity() const { return velocity_; }

    void touchesBegan(const Touches& touches, const Event& event) override;
    void touchesMoved(const Touches& touches, const Event& event) override;
    void touchesEnded(const Touches& touches, const Event& event) override;
    void reset() override;

private:
    double distance() const;

    double initialDistance_ = 0;
    double baseScale_ = 1;
    double scale_ = 1;
    double velocity_ = 0;
    double lastTime_ = 0;
};

} // namespace ui
