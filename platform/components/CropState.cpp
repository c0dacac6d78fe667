/*
 * Decides whether a remembered crop can be used on an image of a given size.
 */
#include "platform/components/CropState.h"

#include <cmath>

namespace components {

bool CropState::fits(gfx::Size size) const {
    constexpr double tolerance = 0.5;
    // On an image 100 wide a right edge at 100.5 still passes, 100.6 does not.
    return std::abs(imageSize.width - size.width) < tolerance && std::abs(imageSize.height - size.height) < tolerance
        && cropRect.width() >= 1 && cropRect.height() >= 1 && cropRect.minX() >= -tolerance
        && cropRect.minY() >= -tolerance && cropRect.maxX() <= size.width + tolerance
        && cropRect.maxY() <= size.height + tolerance && zoom >= 1;
}

} // namespace components
