#include "platform/graphics/ImageOrientation.h"

namespace gfx {

std::optional<ImageOrientation> orientationFromExif(int tag) {
    switch (tag) {
    case 1: return ImageOrientation::up;
    case 2: return ImageOrientation::upMirrored;
    case 3: return ImageOrientation::down;
    case 4: return ImageOrientation::downMirrored;
    case 5: return ImageOrientation::leftMirrored;
    case 6: return ImageOrientation::right;
    case 7: return ImageOrientation::rightMirrored;
    case 8: return ImageOrientation::left;
    default: return std::nullopt;
    }
}

int exifValue(ImageOrientation orientation) {
    switch (orientation) {
    case ImageOrientation::up: return 1;
    case ImageOrientation::upMirrored: return 2;
    case ImageOrientation::down: return 3;
    case ImageOrientation::downMirrored: return 4;
    case ImageOrientation::leftMirrored: return 5;
    case ImageOrientation::right: return 6;
    case ImageOrientation::rightMirrored: return 7;
    case ImageOrientation::left: return 8;
    }
    return 1;
}

bool swapsWidthAndHeight(ImageOrientation orientation) {
    switch (orientation) {
    case ImageOrientation::left:
    case ImageOrientation::right:
    case ImageOrientation::leftMirrored:
    case ImageOrientation::rightMirrored: return true;
    default: return false;
    }
}

AffineTransform displayTransform(ImageOrientation orientation, double w, double h) {
    // Each case maps the stored point (u, v) to its shown place (x, y) = (a u + c v + tx, b u + d v + ty).
    switch (orientation) {
    case ImageOrientation::up: return {1, 0, 0, 1, 0, 0};              // (u, v)
    case ImageOrientation::upMirrored: return {-1, 0, 0, 1, w, 0};     // (w - u, v)
    case ImageOrientation::down: return {-1, 0, 0, -1, w, h};          // (w - u, h - v)
    case ImageOrientation::downMirrored: return {1, 0, 0, -1, 0, h};   // (u, h - v)
    case ImageOrientation::right: return {0, 1, -1, 0, h, 0};          // (h - v, u): a quarter clockwise
    case ImageOrientation::left: return {0, -1, 1, 0, 0, w};           // (v, w - u): a quarter anticlockwise
    case ImageOrientation::leftMirrored: return {0, 1, 1, 0, 0, 0};    // (v, u)
    case ImageOrientation::rightMirrored: return {0, -1, -1, 0, h, w}; // (h - v, w - u)
    }
    return {};
}

} // namespace gfx
