/*
 * Draws filled and stroked paths into a Cairo image surface, and erases along paths too. Every
 * drawing method calls begin first, which resets the matrix and loads the path, then sets the
 * Cairo state it needs and paints. The surface and its context live as long as the canvas and are
 * held as untyped pointers that are cast back here.
 */
#include "platform/graphics/VectorCanvas.h"

#include "platform/graphics/CairoBridge.h"

#include <cmath>

namespace gfx {

namespace {
cairo_t* cr(void* context) { return static_cast<cairo_t*>(context); }
} // namespace

std::unique_ptr<VectorCanvas> VectorCanvas::make(Size size, double scale) {
    // Written as a negation so that a not-a-number scale is refused too.
    if (size.isEmpty() || !(scale > 0))
        return nullptr;
    // Rounds up to whole pixels, but the small allowance keeps a product such as 30.0000000001 at
    // 30 instead of 31.
    double w = std::ceil(size.width * scale - 1e-9), h = std::ceil(size.height * scale - 1e-9);
    if (w > Bitmap::maxDimension || h > Bitmap::maxDimension)
        return nullptr;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(w), int(h));
    // Cairo reports failure through the surface's status and not a null pointer, and even a failed
    // surface is released.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    return std::unique_ptr<VectorCanvas>(new VectorCanvas(size, scale, surface, cairo_create(surface)));
}

VectorCanvas::VectorCanvas(Size size, double scale, void* surface, void* context)
    : size_(size), scale_(scale), surface_(surface), context_(context) {}

VectorCanvas::~VectorCanvas() {
    cairo_destroy(cr(context_));
    cairo_surface_destroy(static_cast<cairo_surface_t*>(surface_));
}

void VectorCanvas::begin(const BezierPath& path) {
    cairo_t* c = cr(context_);
    // The context keeps its matrix between calls; without the reset, a scale of 2 would become 4
    // on the second path.
    cairo_identity_matrix(c);
    cairo_scale(c, scale_, scale_);
    cairo_new_path(c);
    // The path is placed by the transform; strokes keep their width in points.
    cairo::appendPath(c, path.transformed(transform_));
}

void VectorCanvas::fill(const BezierPath& path, const Color& color, bool evenOdd) {
    begin(path);
    cairo_t* c = cr(context_);
    // Set on each call, because an earlier erase leaves the clear operator in the context.
    cairo_set_operator(c, CAIRO_OPERATOR_OVER);
    cairo_set_fill_rule(c, evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    cairo_set_source_rgba(c, color.r, color.g, color.b, color.a);
    cairo_fill(c);
}

void VectorCanvas::stroke(const BezierPath& path, const Color& color, double lineWidth, LineCap cap, LineJoin join) {
    begin(path);
    cairo_t* c = cr(context_);
    cairo_set_operator(c, CAIRO_OPERATOR_OVER);
    cairo_set_line_width(c, lineWidth);
    cairo_set_line_cap(c, cairo::lineCap(cap));
    cairo_set_line_join(c, cairo::lineJoin(join));
    cairo_set_source_rgba(c, color.r, color.g, color.b, color.a);
    cairo_stroke(c);
}

void VectorCanvas::eraseFill(const BezierPath& path) {
    begin(path);
    cairo_t* c = cr(context_);
    cairo_set_operator(c, CAIRO_OPERATOR_CLEAR);
    cairo_set_fill_rule(c, CAIRO_FILL_RULE_WINDING);
    cairo_fill(c);
}

void VectorCanvas::eraseStroke(const BezierPath& path, double lineWidth, LineCap cap) {
    begin(path);
    cairo_t* c = cr(context_);
    // Clearing makes the covered pixels transparent whatever the source colour, so none is set.
    cairo_set_operator(c, CAIRO_OPERATOR_CLEAR);
    cairo_set_line_width(c, lineWidth);
    cairo_set_line_cap(c, cairo::lineCap(cap));
    cairo_set_line_join(c, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(c);
}

std::shared_ptr<const Bitmap> VectorCanvas::bitmap() const {
    return cairo::bitmapOf(static_cast<cairo_surface_t*>(surface_));
}

} // namespace gfx
