/*
 * Draws one of two images into the view's bounds. The setters store the new state and ask for a
 * redraw only when it changed; draw() then picks the image, placement() turns the content mode
 * into a target rectangle, and drawImage() maps the stored pixels onto it. The last two are static
 * and use no view state, so they also work without an image view.
 */
#include "platform/ui/views/ImageView.h"

#include "platform/graphics/GraphicsState.h"
#include "platform/ui/layers/DrawingContext.h"

namespace ui {

const ClassInfo& ImageView::staticClassInfo() {
    static const ClassInfo info = [] {
        ClassInfo c("ImageView", &View::staticClassInfo());
        // Setting by name runs the ordinary setters, so it asks for a redraw just as a direct call
        // does.
        c.property<ImageView>("image", &ImageView::image, &ImageView::setImage)
            .property<ImageView>("highlightedImage", &ImageView::highlightedImage, &ImageView::setHighlightedImage)
            .property<ImageView>("highlighted", &ImageView::isHighlighted, &ImageView::setHighlighted);
        return c;
    }();
    return info;
}

ImageView::ImageView(const gfx::Rect& frame) : View(frame) { setUserInteractionEnabled(false); }

// The frame takes the image's size at the origin, or is empty without an image. The size is read
// before the body moves the pointer away.
ImageView::ImageView(std::shared_ptr<Image> image, std::shared_ptr<Image> highlightedImage)
    : ImageView(image ? gfx::Rect{{0, 0}, image->size()} : gfx::Rect{}) {
    image_ = std::move(image);
    highlightedImage_ = std::move(highlightedImage);
}

void ImageView::setImage(std::shared_ptr<Image> image) {
    // Compares pointers, not pixels: a separate image with equal content still causes a redraw.
    if (image_ == image)
        return;
    image_ = std::move(image);
    setNeedsDisplay();
}

void ImageView::setHighlightedImage(std::shared_ptr<Image> image) {
    if (highlightedImage_ == image)
        return;
    highlightedImage_ = std::move(image);
    setNeedsDisplay();
}

void ImageView::setHighlighted(bool highlighted) {
    if (highlighted_ == highlighted)
        return;
    highlighted_ = highlighted;
    setNeedsDisplay();
}

gfx::Rect ImageView::placement(ContentMode mode, gfx::Size content, const gfx::Rect& bounds) {
    double w = content.width, h = content.height;
    double x0 = bounds.minX(), y0 = bounds.minY(), bw = bounds.width(), bh = bounds.height();
    switch (mode) {
    case ContentMode::scaleToFill:
    case ContentMode::redraw: return bounds;
    case ContentMode::scaleAspectFit:
    case ContentMode::scaleAspectFill: {
        // Content without area has no aspect to keep, and the divisions below need non-zero sides.
        if (w <= 0 || h <= 0)
            return bounds;
        double sx = bw / w, sy = bh / h;
        // Content 200 x 100 in bounds 100 x 100 gives sx 0.5 and sy 1. Fit takes 0.5 and lands at
        // (0, 25) with size 100 x 50; fill takes 1 and lands at (-50, 0) with size 200 x 100, past
        // both sides.
        double s = mode == ContentMode::scaleAspectFit ? std::min(sx, sy) : std::max(sx, sy);
        return {x0 + (bw - w * s) / 2, y0 + (bh - h * s) / 2, w * s, h * s};
    }
    case ContentMode::center: return {x0 + (bw - w) / 2, y0 + (bh - h) / 2, w, h};
    case ContentMode::top: return {x0 + (bw - w) / 2, y0, w, h};
    case ContentMode::bottom: return {x0 + (bw - w) / 2, y0 + bh - h, w, h};
    case ContentMode::left: return {x0, y0 + (bh - h) / 2, w, h};
    case ContentMode::right: return {x0 + bw - w, y0 + (bh - h) / 2, w, h};
    case ContentMode::topLeft: return {x0, y0, w, h};
    case ContentMode::topRight: return {x0 + bw - w, y0, w, h};
    case ContentMode::bottomLeft: return {x0, y0 + bh - h, w, h};
    case ContentMode::bottomRight: return {x0 + bw - w, y0 + bh - h, w, h};
    }
    return bounds;
}

gfx::Size ImageView::sizeThatFits(gfx::Size) const { return image_ ? image_->size() : gfx::Size{}; }

// Without an image this is -1 on both axes, where sizeThatFits() gives 0, so "no size of its own"
// differs from "empty".
gfx::Size ImageView::intrinsicContentSize() const { return image_ ? image_->size() : gfx::Size{-1, -1}; }

void ImageView::drawImage(DrawingContext& context, const Image& image, const gfx::Rect& rect, const gfx::Color& tint) {
    const auto& bitmap = image.bitmap();
    if (!bitmap || rect.isEmpty())
        return;
    double w = bitmap->width(), h = bitmap->height();
    // A 40 x 20 bitmap turned by a quarter shows as 20 x 40, so the scale must divide by the
    // turned sides.
    gfx::Size shown = gfx::swapsWidthAndHeight(image.orientation()) ? gfx::Size{h, w} : gfx::Size{w, h};
    // Stored pixels -> upright pixels -> the rectangle.
    gfx::AffineTransform placement = gfx::displayTransform(image.orientation(), w, h)
                                         .concatenating(gfx::AffineTransform::scale(rect.width() / shown.width,
                                                                                    rect.height() / shown.height))
                                         .concatenating(gfx::AffineTransform::translation(rect.minX(), rect.minY()));
    std::optional<gfx::Color> paint;
    if (image.tintColor())
        paint = image.tintColor();
    else if (image.isTemplate())
        paint = tint;
    // Puts the graphics state back on return, so the transform does not reach later drawing.
    const gfx::GraphicsStateScope state(context);
    context.concat(placement);
    context.drawBitmap(bitmap, {0, 0, w, h}, 1, paint);
}

void ImageView::draw(DrawingContext& context, const gfx::Rect&) {
    // Highlighted without a highlighted image falls back to the normal one.
    const auto& shown = highlighted_ && highlightedImage_ ? highlightedImage_ : image_;
    if (!shown)
        return;
    drawImage(context, *shown, placement(contentMode(), shown->size(), bounds()), tintColor());
}

} // namespace ui
