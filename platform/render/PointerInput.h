#pragma once
// Turns the desktop's pointer into what a phone's fingers would do, on one window. Locations
// are window points; time is the run loop's clock.
//
// - A press, drag and release of the primary button is one touch: began, moved, ended. It is
//   cancelled when the pointer leaves the window or the window loses focus while pressed.
//   Repeated presses in place are repeated taps (the window counts them), so a double click is
//   a double tap.
// - Ctrl + wheel, and a trackpad's pinch, are a two-finger pinch around the pointer: the fingers
//   go down on either side of it and spread or close with each step; they lift a short moment
//   after the last step, when the pointer moves on, or when a button is pressed.
// - The plain wheel scrolls the innermost scroll view under the pointer that can scroll that way
//   (Shift turns vertical steps into horizontal ones); the offset stays in the scroll range.
#include "platform/graphics/Geometry.h"
#include "platform/ui/views/Window.h"

#include <memory>

namespace foundation {
class Timer;
}

namespace render {

class PointerInput {
public:
    // Points a wheel step scrolls; the factor one ctrl + wheel step zooms by.
    static constexpr double scrollStep = 40;
    static constexpr double zoomStep = 1.1;
    // Half the distance between the two pinching fingers when they go down.
    static constexpr double pinchSpan = 50;
    // How long after its last step a pinch ends.
    static constexpr double pinchIdleTime = 0.25;

    PointerInput() = default;
    ~PointerInput();
    PointerInput(const PointerInput&) = delete;
    PointerInput& operator=(const PointerInput&) = delete;

    // The window the pointer works on (the key window); switching ends what is in progress.
    void setWindow(std::shared_ptr<ui::Window> window);

    void press(gfx::Point location);
    void move(gfx::Point location);
    void release(gfx::Point location);
    // The pointer left the window, or the window lost focus.
    void cancel();

    // Wheel steps (positive y away from the user, positive x to the right; fractions from
    // trackpads). ZOOMS when Ctrl is held; SHIFT turns y into x.
    void wheel(gfx::Point location, double dx, double dy, bool zooms, bool shift);
    // A trackpad or touch-screen pinch step around LOCATION: the fingers' distance grew by
    // FACTOR (above 1 spreads).
    void pinch(gfx::Point location, double factor);
    // Lifts the pinching fingers at once.
    void endPinch();

    bool isPressed() const { return pressed_; }
    bool isPinching() const { return pinching_; }

private:
    void send(std::vector<ui::Window::TouchInput> inputs);
    void scroll(gfx::Point location, double dx, double dy);
    std::vector<ui::Window::TouchInput> pinchFingers(ui::Touch::Phase phase) const;

    std::shared_ptr<ui::Window> window_;
    bool pressed_ = false;
    gfx::Point last_;
    bool pinching_ = false;
    gfx::Point pinchCentre_;
    double pinchScale_ = 1;
    std::shared_ptr<foundation::Timer> pinchTimer_;
};

} // namespace render
