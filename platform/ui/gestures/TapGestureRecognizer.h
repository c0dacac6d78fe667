#pragma once
// Recognizes taps: the required number of fingers lifting without moving more than a few points,
// the required number of times in a row (the window counts the taps of a touch, see Touch). A
// double-tap recognizer stays possible after the first tap and recognizes on the second.
#include "platform/ui/gestures/GestureRecognizer.h"

namespace ui {

class TapGestureRecognizer : public GestureRecognizer {
public:
    // How far a finger may move before the gesture is no tap.
    static constexpr double allowableMovement = 10;

    using GestureRecognizer::GestureRecognizer;

    static const ClassInfo& staticClassInfo();
    const ClassInfo& classInfo() const override { return staticClassInfo(); }

    int numberOfTapsRequired() const { return tapsRequired_; }
    void setNumberOfTapsRequired(int taps) { tapsRequired_ = std::max(1, taps); }
    int numberOfTouchesRequired() const { return touchesRequired_; }
    void setNumberOfTouchesRequired(int touches) { touchesRequired_ = std::max(1, touches); }

    void touchesBegan(const Touches& touches, const Event& event) override;
    void touchesMoved(const Touches& touches, const Event& event) override;
    void touchesEnded(const Touches& touches, const Event& event) override;
    void reset() override;

private:
    int tapsRequired_ = 1;
    int touchesRequired_ = 1;
    size_t fingersDown_ = 0;
    int tapCount_ = 0;
    std::vector<std::pair<std::weak_ptr<Touch>, gfx::Point>> starts_;
};

} // namespace ui
