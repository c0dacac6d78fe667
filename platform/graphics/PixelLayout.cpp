/*
 * Answers which pixel layouts can be used and at which byte of a four-byte pixel each component
 * lies.
 */
#include "platform/graphics/PixelLayout.h"

namespace gfx {

bool PixelLayout::isSupported() const {
    if (byteOrder != ByteOrder::defaultOrder && byteOrder != ByteOrder::little32 && byteOrder != ByteOrder::big32)
        return false;
    if (colorSpace == ColorSpace::deviceGray)
        return alphaInfo == AlphaInfo::none;
    return alphaInfo != AlphaInfo::none && alphaInfo != AlphaInfo::only;
}

bool PixelLayout::hasAlpha() const {
    switch (alphaInfo) {
    case AlphaInfo::premultipliedLast:
    case AlphaInfo::premultipliedFirst:
    case AlphaInfo::last:
    case AlphaInfo::first:
    case AlphaInfo::only: return true;
    default: return false;
    }
}

bool PixelLayout::alphaOrSkipFirst() const {
    return alphaInfo == AlphaInfo::premultipliedFirst || alphaInfo == AlphaInfo::first
        || alphaInfo == AlphaInfo::noneSkipFirst;
}

// Finds the place in the named order, then mirrors it for little32. For bgra(), red is 0 + 1 = 1,
// mirrored to 3 - 1 = 2, and blue is 3, mirrored to 0.
int PixelLayout::index(int rgbComponent) const {
    int i = alphaOrSkipFirst() ? rgbComponent + 1 : rgbComponent;
    return reversed() ? 3 - i : i;
}

int PixelLayout::alphaIndex() const {
    if (!hasAlpha())
        return -1;
    int i = alphaOrSkipFirst() ? 0 : 3;
    return reversed() ? 3 - i : i;
}

} // namespace gfx
