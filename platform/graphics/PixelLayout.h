#pragma once
// How the pixels of a bitmap lie in memory: colour space, alpha info and byte order, named as the
// platform's bitmap info names them. All layouts are 8 bits per component: grey is one byte per
// pixel; RGB is four bytes per pixel, with the alpha (or an unused byte) first or last.
//
// The byte order is about memory, not about integers: with the default (or big 32-bit) order the
// bytes lie as the alpha info names them (noneSkipFirst is X, R, G, B; premultipliedLast is R, G,
// B, A); the little 32-bit order reverses the four bytes (premultipliedFirst + little32 is B, G,
// R, A, which is also Cairo's ARGB32 on a little-endian machine). This holds whatever the
// machine's own endianness.
#include <cstdint>
#include <optional>

namespace gfx {

enum class ColorSpace { deviceRGB, deviceGray };

enum class AlphaInfo : uint32_t {
    none = 0,
    premultipliedLast = 1,
    premultipliedFirst = 2,
    last = 3,
    first = 4,
    noneSkipLast = 5,
    noneSkipFirst = 6,
    only = 7,
};

enum class ByteOrder : uint32_t {
    defaultOrder = 0,
    little32 = 2u << 12,
    big32 = 4u << 12,
};

// The platform's names for the values above, as the application spells them.
inline constexpr AlphaInfo kCGImageAlphaNone = AlphaInfo::none;
inline constexpr AlphaInfo kCGImageAlphaPremultipliedLast = AlphaInfo::premultipliedLast;
inline constexpr AlphaInfo kCGImageAlphaPremultipliedFirst = AlphaInfo::premultipliedFirst;
inline constexpr AlphaInfo kCGImageAlphaNoneSkipFirst = AlphaInfo::noneSkipFirst;
inline constexpr AlphaInfo kCGImageAlphaNoneSkipLast = AlphaInfo::noneSkipLast;
inline constexpr ByteOrder kCGBitmapByteOrderDefault = ByteOrder::defaultOrder;
inline constexpr ByteOrder kCGBitmapByteOrder32Little = ByteOrder::little32;
inline constexpr ByteOrder kCGBitmapByteOrder32Big = ByteOrder::big32;

struct PixelLayout {
    ColorSpace colorSpace = ColorSpace::deviceRGB;
    AlphaInfo alphaInfo = AlphaInfo::premultipliedLast;
    ByteOrder byteOrder = ByteOrder::defaultOrder;

    // Grey without alpha, or RGB with four bytes per pixel (any alpha info but none and only).
    bool isSupported() const;
    int bytesPerPixel() const { return colorSpace == ColorSpace::deviceGray ? 1 : 4; }
    int bitsPerPixel() const { return 8 * bytesPerPixel(); }
    bool hasAlpha() const;
    bool isPremultiplied() const {
        return alphaInfo == AlphaInfo::premultipliedFirst || alphaInfo == AlphaInfo::premultipliedLast;
    }
    // Byte offsets of red, green, blue and alpha inside a four-byte pixel; alpha is -1 when the
    // layout has none (its byte is skipped). Meaningless for grey.
    int redIndex() const { return index(0); }
    int greenIndex() const { return index(1); }
    int blueIndex() const { return index(2); }
    int alphaIndex() const;

    // The common layouts.
    static PixelLayout gray() { return {ColorSpace::deviceGray, AlphaInfo::none, ByteOrder::defaultOrder}; }
    static PixelLayout rgba() { return {ColorSpace::deviceRGB, AlphaInfo::premultipliedLast, ByteOrder::defaultOrder}; }
    static PixelLayout xrgb() { return {ColorSpace::deviceRGB, AlphaInfo::noneSkipFirst, ByteOrder::defaultOrder}; }
    // B, G, R, A in memory, premultiplied: Cairo's ARGB32 on a little-endian machine.
    static PixelLayout bgra() { return {ColorSpace::deviceRGB, AlphaInfo::premultipliedFirst, ByteOrder::little32}; }
    // B, G, R, unused: Cairo's RGB24 on a little-endian machine.
    static PixelLayout bgrx() { return {ColorSpace::deviceRGB, AlphaInfo::noneSkipFirst, ByteOrder::little32}; }

    friend bool operator==(const PixelLayout&, const PixelLayout&) = default;

private:
    int index(int rgbComponent) const;
    bool alphaOrSkipFirst() const;
    bool reversed() const { return byteOrder == ByteOrder::little32; }
};

} // namespace gfx
