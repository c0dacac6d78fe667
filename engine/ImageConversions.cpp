#include "engine/ImageConversions.h"

#include "platform/graphics/BitmapContext.h"
#include "platform/ui/ImageCanvas.h"
#include "platform/video/PixelBufferImage.h"

namespace velmira {

std::shared_ptr<ui::Image> normalizedOrientation(const std::shared_ptr<ui::Image>& image) {
    if (!image || image->orientation() == ui::Image::Orientation::up)
        return image;
    gfx::Size size = image->size();
    const ui::ImageCanvas::Scope canvas(size, false, image->scale());
    if (!canvas)
        return nullptr;
    image->draw(gfx::Rect(0, 0, size.width, size.height));
    return canvas.image();
}

std::shared_ptr<const gfx::Bitmap> makeCGImage(video::PixelBuffer& pixelBuffer) {
    std::shared_ptr<const gfx::Bitmap> bitmap;
    if (video::createImageFromPixelBuffer(pixelBuffer, bitmap) != video::kCVReturnSuccess)
        return nullptr;
    return bitmap;
}

std::shared_ptr<ui::Image> makeImage(video::PixelBuffer& pixelBuffer) {
    return ui::Image::make(makeCGImage(pixelBuffer), 1);
}

std::vector<uint8_t> rgbaBytes(const gfx::Bitmap& bitmap) {
    int width = bitmap.width(), height = bitmap.height();
    std::vector<uint8_t> bytes(size_t(width) * size_t(height) * 4, 0);
    // Always an RGB context: a grey bitmap gives its grey in R, G and B rather than nothing.
    auto context = gfx::BitmapContext::make(bytes.data(), width, height, 8, 4 * size_t(width),
                                            gfx::ColorSpace::deviceRGB, gfx::kCGImageAlphaPremultipliedLast);
    if (!context)
        return bytes;
    context->drawImage(bitmap, gfx::Rect(0, 0, width, height));
    return bytes;
}

namespace {

std::shared_ptr<const gfx::Bitmap> bitmapOfBytes(const std::vector<uint8_t>& bytes, int width, int height,
                                                 gfx::PixelLayout layout) {
    if (width <= 0 || height <= 0)
        return nullptr;
    size_t rowBytes = size_t(width) * size_t(layout.bytesPerPixel());
    if (bytes.size() / rowBytes < size_t(height))
        return nullptr;
    return gfx::Bitmap::copy(width, height, layout, bytes.data(), rowBytes);
}

} // namespace

std::shared_ptr<const gfx::Bitmap> cgImageFromRGBABytes(const std::vector<uint8_t>& bytes, int width, int height) {
    return bitmapOfBytes(bytes, width, height, gfx::PixelLayout::rgba());
}

std::shared_ptr<const gfx::Bitmap> cgImageFromGrayBytes(const std::vector<uint8_t>& bytes, int width, int height) {
    return bitmapOfBytes(bytes, width, height, gfx::PixelLayout::gray());
}

} // namespace velmira
