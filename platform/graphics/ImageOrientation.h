#pragma once
// The eight orientations in which an image's pixels may be stored, numbered as the platform's
// image orientation. `right` means the stored pixels are shown turned a quarter clockwise (a
// photo taken with the phone upright), as the EXIF orientation 6 says.
#include <optional>

#include "platform/graphics/Geometry.h"

namespace gfx {

enum class ImageOrientation {
    up = 0,
    down = 1,
    left = 2,
    right = 3,
    upMirrored = 4,
    downMirrored = 5,
    leftMirrored = 6,
    rightMirrored = 7,
};

// The orientation of an EXIF orientation tag (1 to 8); nothing for any other value.
[[nodiscard]] std::optional<ImageOrientation> orientationFromExif(int tag);
int exifValue(ImageOrientation orientation);

// Whether the orientation swaps width and height when the image is shown.
bool swapsWidthAndHeight(ImageOrientation orientation);

// Maps a point of the stored pixels (x right, y down, width x height) to where it is shown
// (x right, y down, in the displayed size).
AffineTransform displayTransform(ImageOrientation orientation, double width, double height);

} // namespace gfx
