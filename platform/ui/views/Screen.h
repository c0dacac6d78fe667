#pragma once
// The device's main screen: its bounds in points and its scale (pixels per point). The values
// come from the device profile; tests and the window may set them. Safe from any thread.
#include <mutex>

#include "platform/graphics/Geometry.h"

namespace ui {

class Screen {
public:
    static Screen& main();

    gfx::Rect bounds() const;
    double scale() const;
    void setBounds(const gfx::Rect& bounds);
    // Values that are not positive are ignored.
    void setScale(double scale);

private:
    Screen() = default;
    mutable std::mutex mutex_;
    gfx::Rect bounds_{0, 0, 390, 844};
    double scale_ = 3;
};

} // namespace ui
