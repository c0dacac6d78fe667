#include "engine/ImageFilterHelpers.h"

#include "platform/ui/ImageCanvas.h"

namespace velmira {

std::shared_ptr<const filters::Image> coreImage(const ui::Image& image) {
    if (image.filterImage())
        return image.filterImage();
    // A filter image made from the platform image and one made from its bitmap are the same
    // here: both read the stored bitmap.
    if (image.bitmap())
        return filters::Image::withBitmap(image.bitmap());
    return nullptr;
}

std::shared_ptr<const ui::Image> tinted(const std::shared_ptr<const ui::Image>& image, const gfx::Color& color) {
    if (!image)
        return image;
    const gfx::Size size = image->size();
    if (!ui::ImageCanvas::begin(size))
        return image;
    std::shared_ptr<const ui::Image> result;
    if (const auto& bitmap = image->bitmap()) {
        gfx::BitmapContext& context = *ui::ImageCanvas::current();
        // Back to the y-up space in which bitmaps are drawn upright.
        context.translateBy(0, size.height);
        context.scaleBy(1, -1);
        const gfx::Rect rect(0, 0, size.width, size.height);
        context.drawImage(*bitmap, rect);
        context.setBlendMode(gfx::BlendMode::multiply);
        context.clipToMask(rect, *bitmap);
        context.setFillColor(color);
        context.fill(rect);
        result = ui::ImageCanvas::imageFromCurrent();
    }
    ui::ImageCanvas::end();
    return result ? result : image;
}

std::shared_ptr<ui::Image> imageWithColor(const gfx::Color& color, gfx::Size size) {
    if (!ui::ImageCanvas::begin(size, false, 0))
        return nullptr;
    ui::ImageCanvas::current()->setFillColor(color);
    ui::ImageCanvas::current()->fill(gfx::Rect(0, 0, size.width, size.height));
    auto image = ui::ImageCanvas::imageFromCurrent();
    ui::ImageCanvas::end();
    if (!image || !image->bitmap())
        return nullptr;
    return ui::Image::make(image->bitmap(), 1);
}

} // namespace velmira
