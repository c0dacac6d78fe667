#include "engine/PixelBufferRendering.h"

#include "platform/graphics/BitmapContext.h"
#include "platform/video/PixelBufferImage.h"
#include "platform/video/PixelBufferLock.h"

namespace velmira {

namespace {

std::shared_ptr<const filters::Image> filterImageOf(video::PixelBuffer& buffer) {
    std::shared_ptr<const gfx::Bitmap> bitmap;
    if (video::createImageFromPixelBuffer(buffer, bitmap) != video::kCVReturnSuccess)
        return nullptr;
    return filters::Image::withBitmap(bitmap);
}

} // namespace

std::shared_ptr<const gfx::Bitmap> makeCGImage(video::PixelBuffer& pixelBuffer, const filters::Context& context) {
    auto image = filterImageOf(pixelBuffer);
    if (!image)
        return nullptr;
    return context.createBitmap(*image, gfx::Rect(0, 0, pixelBuffer.width(), pixelBuffer.height()));
}

std::shared_ptr<ui::Image> makeImage(video::PixelBuffer& pixelBuffer, const filters::Context& context) {
    return ui::Image::make(makeCGImage(pixelBuffer, context), 1);
}

void resizePixelBuffer(video::PixelBuffer& source, int width, int height, video::PixelBuffer& output,
                       const filters::Context& context) {
    auto image = filterImageOf(source);
    if (!image || width <= 0 || height <= 0)
        return;
    // Edges repeat outwards before scaling so that the border pixels keep their full colour.
    auto scaled = image->clampedToExtent()
                      ->transformed(gfx::AffineTransform::scale(double(width) / source.width(),
                                                                double(height) / source.height()))
                      ->cropped(gfx::Rect(0, 0, width, height));
    int w = std::min(width, output.width()), h = std::min(height, output.height());
    auto rendered = context.createBitmap(*scaled, gfx::Rect(0, 0, w, h));
    if (!rendered)
        return;
    gfx::PixelLayout layout;
    if (output.pixelFormatType() == video::kCVPixelFormatType_32ARGB)
        layout = gfx::PixelLayout::xrgb();
    else if (output.pixelFormatType() == video::kCVPixelFormatType_32BGRA)
        layout = gfx::PixelLayout::bgra();
    else
        return;
    video::PixelBufferLock lock(output, video::LockFlags::none);
    if (!lock)
        return;
    auto target = gfx::BitmapContext::make(output.baseAddress(), output.width(), output.height(), 8,
                                           output.bytesPerRow(), layout.colorSpace, layout.alphaInfo, layout.byteOrder);
    if (!target)
        return;
    // The rendered rows are top row first; place them at the top of the buffer unchanged.
    target->setBlendMode(gfx::BlendMode::copy);
    target->drawImage(*rendered, gfx::Rect(0, output.height() - h, w, h));
}

} // namespace velmira
