/*
 * Gets filter images from platform images, tints an image with a colour and makes plain colour
 * images. coreImage and imageWithColor turn a failure into null through orNothing without
 * printing, while tinted falls back to the image it was given. Both drawing functions take their
 * result from the canvas while its scope is still open.
 */
#include "engine/ImageFilterHelpers.h"

#include <string>

#include "engine/EngineError.h"

#include "platform/ui/views/ImageCanvas.h"

namespace velmira {

namespace {

EngineResult<std::shared_ptr<const filters::Image>> tryCoreImage(const ui::Image& image) {
    if (image.filterImage())
        return image.filterImage();
    // A filter image made from the platform image and one made from its bitmap are the same
    // here: both read the stored bitmap.
    if (image.bitmap())
        return filters::Image::withBitmap(image.bitmap());
    return EngineError("the image has no pixels");
}

EngineResult<std::shared_ptr<ui::Image>> tryImageWithColor(const gfx::Color& color, gfx::Size size) {
    // Declared outside the block so that the image outlives the canvas, which ends at the inner
    // closing brace.
    std::shared_ptr<ui::Image> image;
    {
        const ui::ImageCanvas::Scope canvas(size, false, 0);
        if (!canvas)
            return EngineError("no canvas of " + std::to_string(size.width) + " x " + std::to_string(size.height));
        canvas.context().setFillColor(color);
        canvas.context().fill(gfx::Rect(0, 0, size.width, size.height));
        image = canvas.image();
    }
    if (!image || !image->bitmap())
        return EngineError("the canvas gave no image");
    // Wrapped again at scale 1, so one point is one pixel whatever scale the canvas used.
    return ui::Image::make(image->bitmap(), 1);
}

} // namespace

std::shared_ptr<const filters::Image> coreImage(const ui::Image& image) { return orNothing(tryCoreImage(image)); }

std::shared_ptr<const ui::Image> tinted(const std::shared_ptr<const ui::Image>& image, const gfx::Color& color) {
    if (!image)
        return image;
    const gfx::Size size = image->size();
    const ui::ImageCanvas::Scope canvas(size);
    if (!canvas)
        return image;
    std::shared_ptr<const ui::Image> result;
    if (const auto& bitmap = image->bitmap()) {
        gfx::BitmapContext& context = canvas.context();
        // Back to the y-up space in which bitmaps are drawn upright.
        context.translateBy(0, size.height);
        // Together with the translation this maps y to height - y: at height 100, 0 goes to 100
        // and 100 to 0. Scaling first would give -100 - y, outside the canvas.
        context.scaleBy(1, -1);
        const gfx::Rect rect(0, 0, size.width, size.height);
        context.drawImage(*bitmap, rect);
        // Set after the bitmap is drawn, so it affects only the fill: a grey of 0.5 under pure red
        // becomes 0.5 red with no green or blue.
        context.setBlendMode(gfx::BlendMode::multiply);
        // Confines the fill to the image's shape; without it the colour would also cover the
        // transparent parts of the rectangle.
        context.clipToMask(rect, *bitmap);
        context.setFillColor(color);
        context.fill(rect);
        result = canvas.image();
    }
    // An image without a bitmap leaves the result null and comes back untinted.
    return result ? result : image;
}

std::shared_ptr<ui::Image> imageWithColor(const gfx::Color& color, gfx::Size size) {
    return orNothing(tryImageWithColor(color, size));
}

} // namespace velmira
