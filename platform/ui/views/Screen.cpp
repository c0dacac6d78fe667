/*
 * Holds the main screen's bounds and scale behind one mutex; the getters return copies, so no
 * caller reads a value half written.
 */
#include "platform/ui/views/Screen.h"

namespace ui {

Screen& Screen::main() {
    static Screen screen;
    return screen;
}

gfx::Rect Screen::bounds() const {
    std::lock_guard lock(mutex_);
    return bounds_;
}

double Screen::scale() const {
    std::lock_guard lock(mutex_);
    return scale_;
}

void Screen::setBounds(const gfx::Rect& bounds) {
    std::lock_guard lock(mutex_);
    bounds_ = bounds;
}

void Screen::setScale(double scale) {
    // Written as a negation so that NaN is turned away too.
    if (!(scale > 0))
        return;
    std::lock_guard lock(mutex_);
    scale_ = scale;
}

} // namespace ui
