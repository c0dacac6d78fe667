/*
 * Carries paths, stroke styles and pixels between this library and Cairo. Paths are replayed
 * element by element into a context, and bitmaps become ARGB32 surfaces, either by sharing their
 * memory or by converting each pixel to premultiplied B, G, R, A. A shared surface owns a
 * reference to the bitmap, which Cairo drops through a destroy callback; the way back from a
 * surface takes a copy.
 */
#include "platform/graphics/CairoBridge.h"

#include <cstring>
#include <vector>

namespace gfx::cairo {

// Cairo transforms each point by the matrix in force during this call, so changing the matrix
// afterwards does not move the path.
void appendPath(cairo_t* context, const BezierPath& path) {
    for (const BezierPath::Element& e : path.elements()) {
        switch (e.kind) {
        case BezierPath::Element::Kind::move: cairo_move_to(context, e.point.x, e.point.y); break;
        case BezierPath::Element::Kind::line: cairo_line_to(context, e.point.x, e.point.y); break;
        case BezierPath::Element::Kind::curve:
            cairo_curve_to(context, e.control1.x, e.control1.y, e.control2.x, e.control2.y, e.point.x, e.point.y);
            break;
        case BezierPath::Element::Kind::close: cairo_close_path(context); break;
        }
    }
}

cairo_line_cap_t lineCap(LineCap cap) {
    switch (cap) {
    case LineCap::round: return CAIRO_LINE_CAP_ROUND;
    case LineCap::square: return CAIRO_LINE_CAP_SQUARE;
    case LineCap::butt: break;
    }
    return CAIRO_LINE_CAP_BUTT;
}

cairo_line_join_t lineJoin(LineJoin join) {
    switch (join) {
    case LineJoin::round: return CAIRO_LINE_JOIN_ROUND;
    case LineJoin::bevel: return CAIRO_LINE_JOIN_BEVEL;
    case LineJoin::miter: break;
    }
    return CAIRO_LINE_JOIN_MITER;
}

namespace {
// Cairo tells user data apart by the key's address, so the key needs static storage but no
// contents.
const cairo_user_data_key_t keepAliveKey{};

void release(void* data) { delete static_cast<std::shared_ptr<const void>*>(data); }
} // namespace

cairo_surface_t* surfaceFor(const std::shared_ptr<const Bitmap>& bitmap) {
    int w = bitmap->width(), h = bitmap->height();
    int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, w);
    // Sharing needs the exact component order and rows that start on a four-byte boundary, as
    // Cairo's 32-bit pixels do.
    if (bitmap->layout() == PixelLayout::bgra() && bitmap->bytesPerRow() % 4 == 0) {
        // Cairo reads these pixels as they are; the surface holds a reference to them.
        auto* surface = cairo_image_surface_create_for_data(const_cast<uint8_t*>(bitmap->data()), CAIRO_FORMAT_ARGB32,
                                                            w, h, static_cast<int>(bitmap->bytesPerRow()));
        // The surface gets a shared pointer of its own on the heap; release() deletes it when
        // Cairo destroys the surface.
        cairo_surface_set_user_data(surface, &keepAliveKey, new std::shared_ptr<const void>(bitmap), release);
        return surface;
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_surface_flush(surface);
    uint8_t* out = cairo_image_surface_get_data(surface);
    // Cairo decides the row padding of a surface it allocates, so rows are stepped by its stride,
    // not by 4 * w.
    stride = cairo_image_surface_get_stride(surface);
    const PixelLayout& layout = bitmap->layout();
    bool grey = layout.colorSpace == ColorSpace::deviceGray;
    int ri = layout.redIndex(), gi = layout.greenIndex(), bi = layout.blueIndex(), ai = layout.alphaIndex();
    bool premultiplied = layout.isPremultiplied();
    for (int y = 0; y < h; ++y) {
        const uint8_t* row = bitmap->row(y);
        uint8_t* dst = out + size_t(y) * size_t(stride);
        for (int x = 0; x < w; ++x, dst += 4) {
            if (grey) {
                dst[0] = dst[1] = dst[2] = row[x];
                dst[3] = 255;
                continue;
            }
            const uint8_t* p = row + 4 * x;
            // A negative alpha index means the layout carries no alpha, and the pixel counts as
            // opaque.
            unsigned a = ai >= 0 ? p[ai] : 255;
            auto channel = [&](int i) {
                unsigned v = p[i];
                // Straight colours are multiplied by alpha, rounded to nearest: 201 at alpha 128
                // gives (25728 + 127) / 255 = 101. Premultiplied ones must not be multiplied a
                // second time.
                return static_cast<uint8_t>(premultiplied || a == 255 ? v : (v * a + 127) / 255);
            };
            dst[0] = channel(bi), dst[1] = channel(gi), dst[2] = channel(ri), dst[3] = static_cast<uint8_t>(a);
        }
    }
    // The pixels were written without Cairo's knowledge, so it has to be told before it draws from
    // them.
    cairo_surface_mark_dirty(surface);
    return surface;
}

std::shared_ptr<const Bitmap> bitmapOf(cairo_surface_t* surface) {
    // Pending drawing must reach the memory before its bytes are read.
    cairo_surface_flush(surface);
    return Bitmap::copy(cairo_image_surface_get_width(surface), cairo_image_surface_get_height(surface),
                        PixelLayout::bgra(), cairo_image_surface_get_data(surface),
                        static_cast<size_t>(cairo_image_surface_get_stride(surface)));
}

} // namespace gfx::cairo
