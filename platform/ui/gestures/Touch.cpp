/*
 * Keeps a touch's current and last points in window coordinates and converts them to a view's
 * coordinates on request.
 */
#include "platform/ui/gestures/Touch.h"

#include "platform/ui/views/View.h"

namespace ui {

gfx::Point Touch::location(const View* in) const { return in ? in->convertFrom(location_, nullptr) : location_; }

gfx::Point Touch::previousLocation(const View* in) const {
    return in ? in->convertFrom(previous_, nullptr) : previous_;
}

void Touch::update(Phase phase, gfx::Point windowLocation, double timestamp) {
    // Must run before location_ is overwritten, or both points would be the same.
    previous_ = location_;
    location_ = windowLocation;
    phase_ = phase;
    timestamp_ = timestamp;
}

} // namespace ui
