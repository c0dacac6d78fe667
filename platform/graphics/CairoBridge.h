#pragma once
// Inside platform/ only: turning our paths and bitmaps into Cairo's, for the code that draws with
// Cairo (the renderer, symbol images). App code never includes this.
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/BezierPath.h"
#include "platform/graphics/GraphicsState.h"

#include <cairo.h>

// A Cairo context's state kept for a block: const gfx::GraphicsStateScope state(*cr);
template <>
struct gfx::GraphicsStateOf<cairo_t> {
    static void save(cairo_t& context) { cairo_save(&context); }
    static void restore(cairo_t& context) { cairo_restore(&context); }
};

namespace gfx::cairo {

// Adds the path to the context's current path (in user space).
void appendPath(cairo_t* context, const BezierPath& path);
cairo_line_cap_t lineCap(LineCap cap);
cairo_line_join_t lineJoin(LineJoin join);
// A Cairo ARGB32 surface with the bitmap's pixels (shared when the layout already matches,
// converted otherwise; grey becomes opaque grey). The surface keeps the pixels alive. Destroy it
// when done.
cairo_surface_t* surfaceFor(const std::shared_ptr<const Bitmap>& bitmap);
// A bitmap holding a copy of an ARGB32 surface's pixels (B, G, R, A premultiplied).
[[nodiscard]] std::shared_ptr<const Bitmap> bitmapOf(cairo_surface_t* surface);

} // namespace gfx::cairo
