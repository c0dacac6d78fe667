/*
 * Redraws images upright and moves pixels between bitmaps, pixel buffers and byte arrays. Most of
 * the work that can fail sits in file-local functions returning an EngineResult, which the outward
 * functions pass through orNothing; none of these errors is marked to print, so the console stays
 * quiet. rgbaBytes works without a result type and falls back to its zeroed array.
 */
#include "engine/ImageConversions.h"

#include <string>

#include "engine/EngineError.h"

#include "platform/graphics/BitmapContext.h"
#include "platform/ui/views/ImageCanvas.h"
#include "platform/video/PixelBufferImage.h"

namespace velmira {

namespace {

EngineResult<std::shared_ptr<ui::Image>> tryNormalizedOrientation(const std::shared_ptr<ui::Image>& image) {
    // A null image counts as success and comes back as null, which also guards the calls below.
    if (!image || image->orientation() == ui::Image::Orientation::up)
        return image;
    gfx::Size size = image->size();
    // Uses the image's own scale, so 100 x 50 points at scale 2 are still drawn as 200 x 100
    // pixels.
    const ui::ImageCanvas::Scope canvas(size, false, image->scale());
    if (!canvas)
        return EngineError("no canvas of " + std::to_string(size.width) + " x " + std::to_string(size.height));
    image->draw(gfx::Rect(0, 0, size.width, size.height));
    return canvas.image();
}

EngineResult<std::shared_ptr<const gfx::Bitmap>> tryMakeCGImage(video::PixelBuffer& pixelBuffer) {
    std::shared_ptr<const gfx::Bitmap> bitmap;
    const video::CVReturn status = video::createImageFromPixelBuffer(pixelBuffer, bitmap);
    if (status != video::kCVReturnSuccess)
        return EngineError("no image of the buffer: status " + std::to_string(status));
    return bitmap;
}

} // namespace

std::shared_ptr<ui::Image> normalizedOrientation(const std::shared_ptr<ui::Image>& image) {
    return orNothing(tryNormalizedOrientation(image));
}

std::shared_ptr<const gfx::Bitmap> makeCGImage(video::PixelBuffer& pixelBuffer) {
    return orNothing(tryMakeCGImage(pixelBuffer));
}

std::shared_ptr<ui::Image> makeImage(video::PixelBuffer& pixelBuffer) {
    return ui::Image::make(makeCGImage(pixelBuffer), 1);
}

std::vector<uint8_t> rgbaBytes(const gfx::Bitmap& bitmap) {
    int width = bitmap.width(), height = bitmap.height();
    // Widened before multiplying: 30000 x 30000 x 4 is 3,600,000,000, more than a 32-bit int
    // holds.
    std::vector<uint8_t> bytes(size_t(width) * size_t(height) * 4, 0);
    // Always an RGB context: a grey bitmap gives its grey in R, G and B rather than nothing.
    auto context = gfx::BitmapContext::make(bytes.data(), width, height, 8, 4 * size_t(width),
                                            gfx::ColorSpace::deviceRGB, gfx::kCGImageAlphaPremultipliedLast);
    if (!context)
        return bytes;
    // The context was made over this array's memory, so drawing fills the bytes that are returned.
    context->drawImage(bitmap, gfx::Rect(0, 0, width, height));
    return bytes;
}

namespace {

EngineResult<std::shared_ptr<const gfx::Bitmap>> bitmapOfBytes(const std::vector<uint8_t>& bytes, int width, int height,
                                                               gfx::PixelLayout layout) {
    // Must precede the division below: a zero width would make rowBytes zero, and a negative one
    // would become a huge size_t.
    if (width <= 0 || height <= 0)
        return EngineError("no image of " + std::to_string(width) + " x " + std::to_string(height) + " pixels");
    size_t rowBytes = size_t(width) * size_t(layout.bytesPerPixel());
    // Counts whole rows by division, as rowBytes times height could overflow. For 10 x 3 RGBA
    // pixels a row is 40 bytes: 120 bytes give 3 rows and pass, 119 give 2 and fail. Surplus bytes
    // are accepted.
    if (bytes.size() / rowBytes < size_t(height))
        return EngineError(std::to_string(bytes.size()) + " bytes are too few for the image");
    return gfx::Bitmap::copy(width, height, layout, bytes.data(), rowBytes);
}

} // namespace

std::shared_ptr<const gfx::Bitmap> cgImageFromRGBABytes(const std::vector<uint8_t>& bytes, int width, int height) {
    return orNothing(bitmapOfBytes(bytes, width, height, gfx::PixelLayout::rgba()));
}

std::shared_ptr<const gfx::Bitmap> cgImageFromGrayBytes(const std::vector<uint8_t>& bytes, int width, int height) {
    return orNothing(bitmapOfBytes(bytes, width, height, gfx::PixelLayout::gray()));
}

} // namespace velmira
