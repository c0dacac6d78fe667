/*
 * Renders a pixel buffer through a filter context, either to a bitmap or scaled into another
 * buffer. Both paths first wrap the source as a filter image and let the caller's context draw it.
 * The resize path then copies the rendered bitmap into the output's own memory. The inner
 * functions return an error at the first step that fails, and the public ones reduce that to an
 * empty result or an untouched output.
 */
#include "engine/PixelBufferRendering.h"

#include <string>

#include "engine/EngineError.h"

#include "platform/graphics/BitmapContext.h"
#include "platform/video/PixelBufferImage.h"
#include "platform/video/PixelBufferLock.h"

namespace velmira {

namespace {

EngineResult<std::shared_ptr<const filters::Image>> filterImageOf(video::PixelBuffer& buffer) {
    std::shared_ptr<const gfx::Bitmap> bitmap;
    const video::CVReturn status = video::createImageFromPixelBuffer(buffer, bitmap);
    if (status != video::kCVReturnSuccess)
        return EngineError("no image of the buffer: status " + std::to_string(status));
    return filters::Image::withBitmap(bitmap);
}

EngineResult<std::shared_ptr<const gfx::Bitmap>> tryMakeCGImage(video::PixelBuffer& pixelBuffer,
                                                                const filters::Context& context) {
    auto image = filterImageOf(pixelBuffer);
    if (!image.ok())
        return image.error();
    auto bitmap = context.createBitmap(*image.value(), gfx::Rect(0, 0, pixelBuffer.width(), pixelBuffer.height()));
    if (!bitmap)
        return EngineError("the context rendered nothing");
    return bitmap;
}

EngineResult<Done> tryResizePixelBuffer(video::PixelBuffer& source, int width, int height, video::PixelBuffer& output,
                                        const filters::Context& context) {
    // Must come before the division below: a zero or negative size would give a scale that
    // collapses or mirrors the picture.
    if (width <= 0 || height <= 0)
        return EngineError("no scaled size of " + std::to_string(width) + " x " + std::to_string(height));
    auto image = filterImageOf(source);
    if (!image.ok())
        return image.error();
    // Edges repeat outwards before scaling so that the border pixels keep their full colour.
    auto scaled = image.value()
                      ->clampedToExtent()
                      ->transformed(
                          gfx::AffineTransform::scale(double(width) / source.width(), double(height) / source.height()))
                      ->cropped(gfx::Rect(0, 0, width, height));
    // The scale still follows the requested size, so a smaller output cuts the picture instead of
    // squeezing it. A request of 200 x 100 into a 150 x 120 output renders 150 x 100.
    int w = std::min(width, output.width()), h = std::min(height, output.height());
    auto rendered = context.createBitmap(*scaled, gfx::Rect(0, 0, w, h));
    if (!rendered)
        return EngineError("the context rendered nothing");
    // The channel order has to match the output's bytes, since the context below writes straight
    // into them.
    gfx::PixelLayout layout;
    if (output.pixelFormatType() == video::kCVPixelFormatType_32ARGB)
        layout = gfx::PixelLayout::xrgb();
    else if (output.pixelFormatType() == video::kCVPixelFormatType_32BGRA)
        layout = gfx::PixelLayout::bgra();
    else
        return EngineError("the output is neither 32ARGB nor 32BGRA");
    // Taken only once the rendering and the format check have succeeded, and held until return
    // because the base address is valid only while locked. The context is declared later, so it is
    // destroyed before the unlock.
    video::PixelBufferLock lock(output, video::LockFlags::none);
    if (!lock)
        return EngineError("could not lock the output");
    auto target = gfx::BitmapContext::make(output.baseAddress(), output.width(), output.height(), 8,
                                           output.bytesPerRow(), layout.colorSpace, layout.alphaInfo, layout.byteOrder);
    if (!target)
        return EngineError("no bitmap context over the output");
    // The rendered rows are top row first; place them at the top of the buffer unchanged.
    target->setBlendMode(gfx::BlendMode::copy);
    // The context's y axis starts at the bottom, so the top rows need an offset: with an output
    // 120 high and h = 100, y is 20.
    target->drawImage(*rendered, gfx::Rect(0, output.height() - h, w, h));
    return Done{};
}

} // namespace

std::shared_ptr<const gfx::Bitmap> makeCGImage(video::PixelBuffer& pixelBuffer, const filters::Context& context) {
    return orNothing(tryMakeCGImage(pixelBuffer, context));
}

// Scale 1 makes one point equal one buffer pixel.
std::shared_ptr<ui::Image> makeImage(video::PixelBuffer& pixelBuffer, const filters::Context& context) {
    return ui::Image::make(makeCGImage(pixelBuffer, context), 1);
}

void resizePixelBuffer(video::PixelBuffer& source, int width, int height, video::PixelBuffer& output,
                       const filters::Context& context) {
    orNothing(tryResizePixelBuffer(source, width, height, output, context));
}

} // namespace velmira
