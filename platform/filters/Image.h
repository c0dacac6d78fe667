#pragma once
// An image of the filter graph: an immutable description of pixels, not the pixels. Sources are
// a bitmap, a float buffer or a filter's output (the random generator has no bounds); crop,
// clamp and transform make new images from it. Nothing is computed until a Context renders it.
//
// The plane's coordinates are pixels with y growing downwards: a bitmap's top-left pixel covers
// the square (0, 0)-(1, 1). An image's extent is where it has pixels; it may be unbounded.
// Images are shared and immutable, and safe to use from any thread.
#include "platform/filters/Node.h"
#include "platform/filters/Pixels.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Geometry.h"

#include <memory>

namespace filters {

class Image {
public:
    explicit Image(NodePtr node, std::shared_ptr<const gfx::Bitmap> bitmap = {});

    // The buffer's pixels (premultiplied), extent (0, 0, width, height).
    [[nodiscard]] static std::shared_ptr<const Image> withPixels(Pixels pixels);
    // The bitmap's pixels as stored (top row first), extent (0, 0, width, height); nothing
    // without a bitmap.
    [[nodiscard]] static std::shared_ptr<const Image> withBitmap(std::shared_ptr<const gfx::Bitmap> bitmap);

    gfx::Rect extent() const { return node_->extent(); }
    bool isInfinite() const { return filters::isInfinite(extent()); }

    // This image limited to `rect` (transparent outside it).
    [[nodiscard]] std::shared_ptr<const Image> cropped(const gfx::Rect& rect) const;
    // This image continued without end by repeating its edge pixels outward. An image that has
    // no bounds, or no pixels, comes back as it is.
    [[nodiscard]] std::shared_ptr<const Image> clampedToExtent() const;
    // This image moved, scaled or turned by `transform` (sampled bilinearly).
    [[nodiscard]] std::shared_ptr<const Image> transformed(const gfx::AffineTransform& transform) const;

    // The bitmap this image was made from, if it was made from one.
    const std::shared_ptr<const gfx::Bitmap>& bitmap() const { return bitmap_; }

    // For renderers and filters: the root of the image's node tree.
    const NodePtr& node() const { return node_; }

private:
    NodePtr node_;
    std::shared_ptr<const gfx::Bitmap> bitmap_;
};

} // namespace filters
