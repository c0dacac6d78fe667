/*
 * Wraps either a bitmap or a filter image with a scale and an orientation. Drawing and encoding
 * both start from storedBitmap, which hides which of the two is behind the image. Orientation is
 * applied only when drawing, by a transform; encoding first draws into a fresh context through
 * uprightBitmap, so the encoded pixels are already turned. Failures come back as null or an empty
 * optional, except from decodeFile, which lets decode errors through.
 */
#include "platform/ui/views/Image.h"

#include "platform/filters/Context.h"
#include "platform/foundation/Bundle.h"
#include "platform/graphics/GraphicsState.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/ui/views/ImageCanvas.h"

namespace ui {

std::shared_ptr<Image> Image::make(std::shared_ptr<const gfx::Bitmap> bitmap, double scale, Orientation orientation) {
    // Written as a negation so that a NaN scale is refused along with zero and negative ones.
    if (!bitmap || !(scale > 0))
        return nullptr;
    return std::make_shared<Image>(std::move(bitmap), scale, orientation);
}

Image::Image(std::shared_ptr<const gfx::Bitmap> bitmap, double scale, Orientation orientation)
    : bitmap_(std::move(bitmap)), scale_(scale), orientation_(orientation) {}

std::shared_ptr<Image> Image::fromFilterImage(std::shared_ptr<const filters::Image> filterImage, double scale,
                                              Orientation orientation) {
    if (!filterImage || filterImage->isInfinite() || filterImage->extent().isEmpty() || !(scale > 0))
        return nullptr;
    // Calls the constructor directly because make refuses a null bitmap.
    auto image = std::make_shared<Image>(nullptr, scale, orientation);
    image->filterImage_ = std::move(filterImage);
    return image;
}

std::shared_ptr<const gfx::Bitmap> Image::storedBitmap() const {
    if (bitmap_ || !filterImage_)
        return bitmap_;
    // The result is not kept, so each call on a filter-backed image renders it again.
    return filters::Context().createBitmap(*filterImage_, filterImage_->extent());
}

std::shared_ptr<Image> Image::named(const std::string& name) {
    auto& bundle = foundation::Bundle::main();
    struct Candidate {
        std::string name, extension;
        double scale;
    };
    // The order is the preference: the densest file wins, whatever the screen's scale. A 60 x 60
    // pixel @3x file gives an image of 20 x 20 points.
    for (const Candidate& c : {Candidate{name + "@3x", "png", 3}, Candidate{name + "@2x", "png", 2},
                               Candidate{name, "png", 1}, Candidate{name, "jpg", 1}}) {
        if (auto path = bundle.path(c.name, c.extension)) {
            try {
                auto decoded = gfx::ImageCodec::decodeFile(*path);
                return make(decoded.bitmap, c.scale, decoded.orientation);
            } catch (const gfx::ImageDecodeError&) {
                // The first file found decides: if it cannot be decoded, the remaining candidates
                // are not tried.
                return nullptr;
            }
        }
    }
    return nullptr;
}

std::shared_ptr<Image> Image::decodeFile(const std::filesystem::path& path) {
    auto decoded = gfx::ImageCodec::decodeFile(path);
    return make(decoded.bitmap, 1, decoded.orientation);
}

std::shared_ptr<Image> Image::contentsOfFile(const std::filesystem::path& path) {
    try {
        return decodeFile(path);
    } catch (const gfx::ImageDecodeError&) {
        return nullptr;
    }
}

// Needs a bitmap or a filter image, which make and fromFilterImage ensure. With 60 x 30 pixels at
// scale 3 the size is 20 x 10 points, or 10 x 20 when the orientation swaps the sides.
gfx::Size Image::size() const {
    gfx::Size stored = bitmap_ ? bitmap_->size() : filterImage_->extent().size;
    double w = stored.width / scale_, h = stored.height / scale_;
    return gfx::swapsWidthAndHeight(orientation_) ? gfx::Size{h, w} : gfx::Size{w, h};
}

void Image::draw(gfx::BitmapContext& context, const gfx::Rect& rect) const {
    auto stored = storedBitmap();
    if (!stored)
        return;
    double w = stored->width(), h = stored->height();
    bool swapped = gfx::swapsWidthAndHeight(orientation_);
    // The scaling follows the orientation step, so it must divide by the turned sides: 40 x 30
    // stored pixels shown as 30 x 40 fill a 60 x 80 rectangle at a factor of 2 both ways.
    // Rendering mode and tint play no part here.
    double shownWidth = swapped ? h : w, shownHeight = swapped ? w : h;
    // Stored pixels -> shown pixels (orientation) -> the rectangle, top-down.
    auto placement = gfx::displayTransform(orientation_, w, h)
                         .concatenating(
                             gfx::AffineTransform::scale(rect.size.width / shownWidth, rect.size.height / shownHeight))
                         .concatenating(gfx::AffineTransform::translation(rect.origin.x, rect.origin.y));
    context.drawImage(*stored, placement);
}

void Image::draw(const gfx::Rect& rect) const {
    if (auto* context = ImageCanvas::current())
        draw(*context, rect);
}

void Image::draw(const gfx::Rect& rect, gfx::BlendMode mode, double alpha) const {
    auto* context = ImageCanvas::current();
    if (!context)
        return;
    // Opened before the blend mode and alpha are set, to confine both to this one draw.
    const gfx::GraphicsStateScope state(*context);
    context->setBlendMode(mode);
    context->setAlpha(alpha);
    draw(*context, rect);
}

void Image::draw(gfx::Point at) const {
    gfx::Size s = size();
    draw(gfx::Rect(at.x, at.y, s.width, s.height));
}

// Works in pixels and not points, so the image's scale costs no resolution. An image that is
// already up skips the redraw and returns its stored bitmap.
std::shared_ptr<const gfx::Bitmap> Image::uprightBitmap() const {
    auto stored = storedBitmap();
    if (orientation_ == Orientation::up || !stored)
        return stored;
    bool swapped = gfx::swapsWidthAndHeight(orientation_);
    int w = swapped ? stored->height() : stored->width(), h = swapped ? stored->width() : stored->height();
    gfx::PixelLayout layout = stored->colorSpace() == gfx::ColorSpace::deviceGray ? gfx::PixelLayout::gray()
                            : stored->layout().hasAlpha()                         ? gfx::PixelLayout::bgra()
                                                                                  : gfx::PixelLayout::bgrx();
    auto context = gfx::BitmapContext::make(nullptr, w, h, 8, 0, layout.colorSpace, layout.alphaInfo, layout.byteOrder);
    if (!context)
        return nullptr;
    // The context starts with y running upwards while draw expects top-down space. After these two
    // calls y = 0 maps to h and y = h to 0.
    context->translateBy(0, h);
    context->scaleBy(1, -1);
    draw(*context, gfx::Rect(0, 0, w, h));
    return context->makeImage();
}

std::optional<std::vector<uint8_t>> Image::jpegData(double quality) const {
    auto upright = uprightBitmap();
    if (!upright)
        return std::nullopt;
    auto data = gfx::ImageCodec::encodeJPEG(*upright, quality);
    // An empty result from the encoder means failure and becomes an empty optional, as in pngData.
    if (data.empty())
        return std::nullopt;
    return data;
}

std::optional<std::vector<uint8_t>> Image::pngData() const {
    auto upright = uprightBitmap();
    if (!upright)
        return std::nullopt;
    auto data = gfx::ImageCodec::encodePNG(*upright);
    if (data.empty())
        return std::nullopt;
    return data;
}

} // namespace ui
