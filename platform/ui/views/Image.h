#pragma once
// The platform image (UIImage): a bitmap with a scale (pixels per point) and one of the eight
// orientations. Its size is in points and already accounts for the orientation: a 4000 x 3000
// bitmap with orientation `right` at scale 1 is 3000 x 4000 points. Images are immutable and
// shared through std::shared_ptr.
//
// Drawing an image (draw(), or drawing it on an image canvas) applies its orientation, so what
// lands on the canvas reads upright.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/filters/Image.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/BitmapContext.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/ImageOrientation.h"

namespace ui {

class Image {
public:
    using Orientation = gfx::ImageOrientation;

    // Nothing without a bitmap or with a scale that is not positive.
    [[nodiscard]] static std::shared_ptr<Image> make(std::shared_ptr<const gfx::Bitmap> bitmap, double scale = 1,
                                                     Orientation orientation = Orientation::up);
    // The bundle's image NAME (NAME.png, NAME@2x.png or NAME@3x.png, NAME.jpg), or nothing.
    [[nodiscard]] static std::shared_ptr<Image> named(const std::string& name);
    // A photo file (JPEG, PNG, WebP) with its EXIF orientation as the image's orientation.
    // Throws gfx::ImageDecodeError saying why when the file cannot be used.
    [[nodiscard]] static std::shared_ptr<Image> decodeFile(const std::filesystem::path& path);
    // The same, giving nothing instead of an error.
    [[nodiscard]] static std::shared_ptr<Image> contentsOfFile(const std::filesystem::path& path);

    gfx::Size size() const;
    double scale() const { return scale_; }
    Orientation orientation() const { return orientation_; }
    // The bitmap behind the image, in its stored orientation (the platform's CGImage). Null for
    // an image made from a filter-graph image.
    const std::shared_ptr<const gfx::Bitmap>& bitmap() const { return bitmap_; }

    // An image whose pixels are a filter-graph image (the platform's UIImage(ciImage:)): it has
    // no bitmap; drawing and encoding render the filter image's extent. Nothing without an
    // image, for an unbounded or empty extent, or a scale that is not positive.
    [[nodiscard]] static std::shared_ptr<Image> fromFilterImage(std::shared_ptr<const filters::Image> filterImage,
                                                                double scale = 1,
                                                                Orientation orientation = Orientation::up);
    // The filter-graph image behind the image, when it was made from one.
    const std::shared_ptr<const filters::Image>& filterImage() const { return filterImage_; }

    // Draws the image, orientation applied, into `rect` (points) of the current image canvas;
    // nothing when no canvas is current.
    void draw(const gfx::Rect& rect) const;
    void draw(const gfx::Rect& rect, gfx::BlendMode mode, double alpha) const;
    void draw(gfx::Point at) const;
    // Draws into a context whose user space runs top-down (an image canvas's, or one flipped so).
    void draw(gfx::BitmapContext& context, const gfx::Rect& rect) const;

    // How views show the image: as it is (original), or as a template whose alpha is painted in
    // a tint: the image's own tint when it has one, else the tint of the view showing it.
    // Images are original unless made otherwise; symbol images are templates.
    enum class RenderingMode { automatic = 0, alwaysOriginal = 1, alwaysTemplate = 2 };
    RenderingMode renderingMode() const { return renderingMode_; }
    [[nodiscard]] std::optional<gfx::Color> tintColor() const { return tintColor_; }
    bool isTemplate() const { return renderingMode_ == RenderingMode::alwaysTemplate || tintColor_.has_value(); }
    std::shared_ptr<Image> withRenderingMode(RenderingMode mode) const {
        auto copy = std::make_shared<Image>(*this);
        copy->renderingMode_ = mode;
        return copy;
    }
    // A copy painted in `color` through its alpha wherever a view shows it (the tint is fixed
    // into the image; the view's own tint no longer applies).
    std::shared_ptr<Image> withTintColor(const gfx::Color& color,
                                         RenderingMode mode = RenderingMode::alwaysOriginal) const {
        auto copy = withRenderingMode(mode);
        copy->tintColor_ = color;
        return copy;
    }

    // The upright pixels encoded as JPEG (quality 0..1) or PNG; nothing when encoding fails.
    [[nodiscard]] std::optional<std::vector<uint8_t>> jpegData(double quality) const;
    [[nodiscard]] std::optional<std::vector<uint8_t>> pngData() const;

    Image(std::shared_ptr<const gfx::Bitmap> bitmap, double scale, Orientation orientation);

private:
    // The bitmap as shown (orientation applied); this bitmap itself when it is up.
    std::shared_ptr<const gfx::Bitmap> uprightBitmap() const;
    // The stored pixels: the bitmap, or the filter image rendered over its extent.
    std::shared_ptr<const gfx::Bitmap> storedBitmap() const;

    std::shared_ptr<const gfx::Bitmap> bitmap_;
    double scale_;
    Orientation orientation_;
    RenderingMode renderingMode_ = RenderingMode::automatic;
    std::optional<gfx::Color> tintColor_;
    std::shared_ptr<const filters::Image> filterImage_;
};

} // namespace ui
