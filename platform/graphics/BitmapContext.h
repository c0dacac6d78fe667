#pragma once
// A drawing context over a bitmap in memory (the platform's CGBitmapContext).
//
// Coordinates follow the platform's graphics library: with the identity transform the origin is at
// the bottom-left corner and y grows upwards, one unit per pixel; row 0 of the memory is the top
// of the picture. Image canvases (ui::ImageCanvas) flip their context so that drawing there is
// top-down. drawImage() draws a bitmap upright in the y-up space, so drawing straight into a fresh
// context puts the bitmap's top row first in memory.
//
// Drawing scales smoothly (see Resampler) and composites premultiplied colours. An opaque bitmap
// drawn with the normal blend mode and no clip into a rectangle that lies inside the context is
// scaled or converted straight into the context's memory, without a full-size copy.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/PixelLayout.h"

namespace gfx {

enum class BlendMode { normal, multiply, copy, clear };

class BitmapContext {
public:
    // A context over `data` (the caller's memory, which must outlive the context), or over memory
    // of its own, cleared to zero, when `data` is null. bytesPerRow 0 means rows of exactly
    // width x bytes per pixel. Only 8 bits per component; RGB with premultiplied or skipped alpha
    // (first or last) or grey without alpha. Nothing for anything else, an empty or oversized
    // size, or rows too short.
    [[nodiscard]] static std::shared_ptr<BitmapContext> make(void* data, int width, int height, int bitsPerComponent,
                                                             size_t bytesPerRow, ColorSpace colorSpace,
                                                             AlphaInfo alphaInfo,
                                                             ByteOrder byteOrder = ByteOrder::defaultOrder);

    int width() const { return width_; }
    int height() const { return height_; }
    size_t bytesPerRow() const { return bytesPerRow_; }
    const PixelLayout& layout() const { return layout_; }
    uint8_t* data() { return data_; }
    const uint8_t* data() const { return data_; }

    // Graphics state: transform, fill colour, blend mode, alpha and clip.
    void saveGState();
    void restoreGState();
    void translateBy(double tx, double ty);
    void scaleBy(double sx, double sy);
    void rotateBy(double radians);
    void concatenate(const AffineTransform& transform);
    AffineTransform ctm() const { return state_.ctm; }
    void setFillColor(const Color& color) { state_.fillColor = color; }
    void setBlendMode(BlendMode mode) { state_.blendMode = mode; }
    void setAlpha(double alpha) { state_.alpha = std::clamp(alpha, 0.0, 1.0); }

    void fill(const Rect& rect);
    void clear(const Rect& rect);
    // Draws the bitmap upright into the rectangle (y up), stretched to fill it.
    void drawImage(const Bitmap& bitmap, const Rect& rect);
    // Draws the bitmap with `placement` mapping its pixel space (x right, y down, 0..width x
    // 0..height) to user space.
    void drawImage(const Bitmap& bitmap, const AffineTransform& placement);
    // Narrows the clip to where the mask, drawn into the rectangle like drawImage(), covers: its
    // alpha for a mask with alpha, else its brightness.
    void clipToMask(const Rect& rect, const Bitmap& mask);
    void clipToRect(const Rect& rect);

    // A bitmap holding a copy of the context's pixels now.
    [[nodiscard]] std::shared_ptr<const Bitmap> makeImage() const;

    BitmapContext(uint8_t* data, std::vector<uint8_t> storage, int width, int height, size_t bytesPerRow,
                  PixelLayout layout);

private:
    struct State {
        AffineTransform ctm;
        Color fillColor = Color::black();
        BlendMode blendMode = BlendMode::normal;
        double alpha = 1;
        // Coverage 0..255 per pixel, top row first; none means everything is drawn.
        std::shared_ptr<const std::vector<uint8_t>> clip;
    };

    AffineTransform userToMemory() const;
    void intersectClip(const std::vector<uint8_t>& coverage);
    void fillCoverage(const AffineTransform& transform, const Rect& rect, BlendMode mode, const Color& color);
    bool drawDirect(const Bitmap& bitmap, const AffineTransform& toMemory);
    void drawResampled(const Bitmap& bitmap, const AffineTransform& toMemory);
    void drawWarped(const Bitmap& bitmap, const AffineTransform& toMemory);
    void compositeRow(int y, int x0, int count, const float* premultipliedRGBA, const float* coverage, BlendMode mode);

    std::vector<uint8_t> storage_;
    uint8_t* data_;
    int width_;
    int height_;
    size_t bytesPerRow_;
    PixelLayout layout_;
    State state_;
    std::vector<State> saved_;
};

} // namespace gfx
