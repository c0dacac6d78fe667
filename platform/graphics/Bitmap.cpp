/*
 * Creates bitmaps over shared, read-only pixels, either by copying the caller's rows or by sharing
 * the owner's memory. Both routes pass the same shape check first and answer null when it fails.
 * Cropping makes a new view into the same pixels by moving the start address and keeping the row
 * stride.
 */
#include "platform/graphics/Bitmap.h"

#include <cmath>
#include <cstring>
#include <new>

namespace gfx {

namespace {

bool validShape(int width, int height, PixelLayout layout, size_t bytesPerRow) {
    if (width <= 0 || height <= 0 || width > Bitmap::maxDimension || height > Bitmap::maxDimension)
        return false;
    // Widened to size_t before multiplying, so the product is not computed in int.
    return layout.isSupported() && bytesPerRow >= size_t(width) * size_t(layout.bytesPerPixel());
}

} // namespace

Bitmap::Bitmap(int width, int height, PixelLayout layout, std::shared_ptr<const uint8_t> pixels, size_t bytesPerRow)
    : width_(width), height_(height), layout_(layout), pixels_(std::move(pixels)), bytesPerRow_(bytesPerRow) {}

std::shared_ptr<const Bitmap> Bitmap::copy(int width, int height, PixelLayout layout, const void* pixels,
                                           size_t bytesPerRow) {
    if (!pixels || !validShape(width, height, layout, bytesPerRow))
        return nullptr;
    size_t rowLength = size_t(width) * size_t(layout.bytesPerPixel());
    // Rows are packed without the source's padding. A failed allocation gives null here instead of
    // throwing.
    std::shared_ptr<uint8_t[]> storage(new (std::nothrow) uint8_t[rowLength * size_t(height)]);
    if (!storage)
        return nullptr;
    auto* source = static_cast<const uint8_t*>(pixels);
    for (int y = 0; y < height; ++y)
        std::memcpy(storage.get() + size_t(y) * rowLength, source + size_t(y) * bytesPerRow, rowLength);
    // Points at the bytes but shares ownership with the array, so the array's own deleter frees
    // it.
    std::shared_ptr<const uint8_t> shared(storage, storage.get());
    return std::make_shared<const Bitmap>(width, height, layout, std::move(shared), rowLength);
}

std::shared_ptr<const Bitmap> Bitmap::wrap(int width, int height, PixelLayout layout,
                                           std::shared_ptr<const uint8_t> pixels, size_t bytesPerRow) {
    if (!pixels || !validShape(width, height, layout, bytesPerRow))
        return nullptr;
    return std::make_shared<const Bitmap>(width, height, layout, std::move(pixels), bytesPerRow);
}

std::shared_ptr<const Bitmap> Bitmap::cropping(const Rect& rect) const {
    // Infinite or NaN values cannot be converted to the integer sizes and offset below.
    if (!std::isfinite(rect.origin.x) || !std::isfinite(rect.origin.y) || !std::isfinite(rect.size.width)
        || !std::isfinite(rect.size.height))
        return nullptr;
    // Outward rounding turns x from 1.2 to 3.5 into columns 1 to 4 (end exclusive), a width of 3.
    double x0 = std::max(std::floor(rect.minX()), 0.0), y0 = std::max(std::floor(rect.minY()), 0.0);
    double x1 = std::min(std::ceil(rect.maxX()), double(width_)),
           y1 = std::min(std::ceil(rect.maxY()), double(height_));
    if (x1 <= x0 || y1 <= y0)
        return nullptr;
    size_t offset = size_t(y0) * bytesPerRow_ + size_t(x0) * size_t(layout_.bytesPerPixel());
    // Addresses the first cropped pixel while holding the parent's whole pixel block alive.
    std::shared_ptr<const uint8_t> start(pixels_, pixels_.get() + offset);
    return std::make_shared<const Bitmap>(int(x1 - x0), int(y1 - y0), layout_, std::move(start), bytesPerRow_);
}

} // namespace gfx
