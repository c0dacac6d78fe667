#pragma once
// A bitmap image: immutable pixels shared by everyone who holds it (the platform's CGImage).
// Rows are stored top row first. Pixels are 8 bits per component in one of the layouts of
// PixelLayout. A cropped bitmap shares its parent's pixels.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/graphics/Geometry.h"
#include "platform/graphics/PixelLayout.h"

namespace gfx {

class Bitmap {
public:
    // The largest width or height a bitmap may have; larger sizes are refused.
    static constexpr int maxDimension = 1 << 17;

    // A bitmap holding a copy of the given pixels (bytesPerRow may exceed the row's length).
    // Nothing for an empty or oversized size, an unsupported layout or too short rows.
    [[nodiscard]] static std::shared_ptr<const Bitmap> copy(int width, int height, PixelLayout layout,
                                                            const void* pixels, size_t bytesPerRow);
    // A bitmap over pixels it shares with their owner; no copy is made.
    [[nodiscard]] static std::shared_ptr<const Bitmap> wrap(int width, int height, PixelLayout layout,
                                                            std::shared_ptr<const uint8_t> pixels, size_t bytesPerRow);

    int width() const { return width_; }
    int height() const { return height_; }
    int bitsPerComponent() const { return 8; }
    int bitsPerPixel() const { return layout_.bitsPerPixel(); }
    size_t bytesPerRow() const { return bytesPerRow_; }
    const PixelLayout& layout() const { return layout_; }
    ColorSpace colorSpace() const { return layout_.colorSpace; }
    AlphaInfo alphaInfo() const { return layout_.alphaInfo; }
    ByteOrder byteOrder() const { return layout_.byteOrder; }
    Size size() const { return {double(width_), double(height_)}; }

    const uint8_t* data() const { return pixels_.get(); }
    const uint8_t* row(int y) const { return pixels_.get() + size_t(y) * bytesPerRow_; }
    // Keeps the pixels alive for as long as the returned pointer is held.
    std::shared_ptr<const uint8_t> sharedData() const { return pixels_; }

    // The part of the bitmap inside `rect` (pixels, origin at the top left). The rectangle is first
    // made integral (outwards), then clipped to the bitmap's bounds; nothing when they do not
    // overlap. The result shares these pixels.
    [[nodiscard]] std::shared_ptr<const Bitmap> cropping(const Rect& rect) const;

    Bitmap(int width, int height, PixelLayout layout, std::shared_ptr<const uint8_t> pixels, size_t bytesPerRow);

private:
    int width_;
    int height_;
    PixelLayout layout_;
    std::shared_ptr<const uint8_t> pixels_;
    size_t bytesPerRow_;
};

} // namespace gfx
