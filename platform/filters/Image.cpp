/*
 * Each operation wraps the current root node in a new node and puts a new Image around it, so
 * trees share their inputs and no pixel is read here. Only withBitmap passes a bitmap on, so
 * images derived from its result have none, even where the operation changes nothing.
 */
#include "platform/filters/Image.h"

#include "platform/filters/nodes/BitmapSource.h"
#include "platform/filters/nodes/ClampToExtent.h"
#include "platform/filters/nodes/Crop.h"
#include "platform/filters/nodes/PixelsSource.h"
#include "platform/filters/nodes/Transformed.h"

namespace filters {

Image::Image(NodePtr node, std::shared_ptr<const gfx::Bitmap> bitmap)
    : node_(std::move(node)), bitmap_(std::move(bitmap)) {}

std::shared_ptr<const Image> Image::withPixels(Pixels pixels) {
    return std::make_shared<Image>(std::make_shared<nodes::PixelsSource>(std::move(pixels)));
}

std::shared_ptr<const Image> Image::withBitmap(std::shared_ptr<const gfx::Bitmap> bitmap) {
    if (!bitmap)
        return nullptr;
    // The node takes a copy of the pointer, because the next line moves it into the image.
    auto node = std::make_shared<nodes::BitmapSource>(bitmap);
    return std::make_shared<Image>(std::move(node), std::move(bitmap));
}

std::shared_ptr<const Image> Image::cropped(const gfx::Rect& rect) const {
    return std::make_shared<Image>(std::make_shared<nodes::Crop>(node_, rect));
}

std::shared_ptr<const Image> Image::clampedToExtent() const {
    // Clamping needs a pixel to repeat: an extent of 0.3 x 0.3 at the origin covers no pixel
    // centre and counts as empty.
    if (isInfinite() || Region::covering(extent()).isEmpty())
        return std::make_shared<Image>(node_);
    return std::make_shared<Image>(std::make_shared<nodes::ClampToExtent>(node_));
}

std::shared_ptr<const Image> Image::transformed(const gfx::AffineTransform& transform) const {
    if (transform.isIdentity())
        return std::make_shared<Image>(node_);
    if (transform.a * transform.d - transform.b * transform.c == 0)
        return cropped({}); // flattened to a line: no pixels left
    return std::make_shared<Image>(std::make_shared<nodes::Transformed>(node_, transform));
}

} // namespace filters
