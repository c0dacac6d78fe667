#pragma once
// A small off-screen canvas for vector drawings (symbol images and the like): fills and strokes
// paths in points, antialiased, at a scale, and erases along paths to cut holes. The result is a
// bitmap (B, G, R, A premultiplied) of the canvas size times the scale, rounded up.
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/BezierPath.h"
#include "platform/graphics/Color.h"

#include <memory>

namespace gfx {

class VectorCanvas {
public:
    // Nothing for an empty or oversized size or a scale that is not positive.
    [[nodiscard]] static std::unique_ptr<VectorCanvas> make(Size size, double scale);
    ~VectorCanvas();
    VectorCanvas(const VectorCanvas&) = delete;
    VectorCanvas& operator=(const VectorCanvas&) = delete;

    Size size() const { return size_; }
    // Applies to everything drawn afterwards (on top of the scale).
    void setTransform(const AffineTransform& transform) { transform_ = transform; }

    void fill(const BezierPath& path, const Color& color, bool evenOdd = false);
    void stroke(const BezierPath& path, const Color& color, double lineWidth, LineCap cap = LineCap::round,
                LineJoin join = LineJoin::round);
    // Makes the area inside the path, or along its stroke, transparent again.
    void eraseFill(const BezierPath& path);
    void eraseStroke(const BezierPath& path, double lineWidth, LineCap cap = LineCap::round);

    std::shared_ptr<const Bitmap> bitmap() const;

private:
    VectorCanvas(Size size, double scale, void* surface, void* context);
    void begin(const BezierPath& path);

    Size size_;
    double scale_;
    AffineTransform transform_;
    void* surface_; // cairo_surface_t
    void* context_; // cairo_t
};

} // namespace gfx
