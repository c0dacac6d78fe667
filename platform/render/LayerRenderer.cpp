/*
 * Paints a tree of layers into a bitmap with Cairo. render() sizes the surface and sets the scale,
 * then drawLayer() takes a layer's state at the given time, applies its transform and hands over
 * to drawContent(), which paints background, contents, recorded drawing, shape, sublayers and
 * border in that order and calls drawLayer() again for the sublayers. They share one Cairo
 * context, so a helper has to leave it usable for the next: no singular matrix, no unmatched save
 * or group and no leftover path.
 */
#include "platform/render/LayerRenderer.h"

#include "platform/render/ScaledImageCache.h"
#include "platform/foundation/Clock.h"
#include "platform/graphics/CairoBridge.h"
#include "platform/graphics/PangoText.h"
#include "platform/ui/views/Image.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Screen.h"
#include "platform/ui/layers/ShapeLayer.h"
#include "platform/ui/views/View.h"

#include <cairo.h>
#include <cmath>
#include <memory>
#include <utility>

namespace render {

namespace {

using gfx::cairo::appendPath;

// Owners of the Cairo and Pango objects made here: freed on every way out of the block that holds
// them, an exception included.
template <auto release>
struct Release {
    template <class T>
    void operator()(T* object) const {
        release(object);
    }
};
using Surface = std::unique_ptr<cairo_surface_t, Release<cairo_surface_destroy>>;
using Context = std::unique_ptr<cairo_t, Release<cairo_destroy>>;
using Pattern = std::unique_ptr<cairo_pattern_t, Release<cairo_pattern_destroy>>;
template <class T>
using GObject = std::unique_ptr<T, Release<g_object_unref>>;

// What DRAW draws into a group of its own, as a pattern. The group is popped on every way out, so
// an exception leaves no group pushed on the context.
template <class Draw>
Pattern drawnAsGroup(cairo_t* cr, Draw&& draw) {
    class PushedGroup {
    public:
        explicit PushedGroup(cairo_t* cr) : cr_(cr) { cairo_push_group(cr_); }
        ~PushedGroup() {
            if (cr_)
                cairo_pattern_destroy(cairo_pop_group(cr_));
        }
        PushedGroup(const PushedGroup&) = delete;
        PushedGroup& operator=(const PushedGroup&) = delete;
        // Clearing cr_ tells the destructor that the group is gone; a second pop would take a
        // group that belongs to a caller.
        Pattern pop() { return Pattern(cairo_pop_group(std::exchange(cr_, nullptr))); }

    private:
        cairo_t* cr_;
    } group(cr);
    draw();
    return group.pop();
}

void setColor(cairo_t* cr, const gfx::Color& c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

// A transform that flattens everything (a scale of 0) leaves nothing to draw; Cairo must never
// see it, since a context given a singular matrix stops drawing altogether.
bool isDegenerate(const gfx::AffineTransform& t) { return std::abs(t.a * t.d - t.b * t.c) < 1e-12; }

void setMatrix(cairo_t* cr, const gfx::AffineTransform& t) {
    // Multiplies onto the current matrix instead of replacing it, so the transforms of nested
    // layers add up. The callers test isDegenerate() first.
    cairo_matrix_t m{t.a, t.b, t.c, t.d, t.tx, t.ty};
    cairo_transform(cr, &m);
}

// Paints a bitmap stretched into rect: its own colours, or `tint` through its alpha.
void paintBitmap(cairo_t* cr, const std::shared_ptr<const gfx::Bitmap>& bitmap, const gfx::Rect& rect, double alpha,
                 const std::optional<gfx::Color>& tint) {
    if (!bitmap || rect.isEmpty() || bitmap->width() == 0 || bitmap->height() == 0)
        return;
    // The size the rectangle covers on the device decides whether a reduced copy serves.
    double ux = rect.width(), uy = 0, vx = 0, vy = rect.height();
    // The sides are turned into device vectors and measured, which also holds under rotation: a
    // 100 by 50 rectangle at scale 2, turned by 90 degrees, has a width vector of length 200 along
    // the other axis and so counts as 200 by 100 pixels.
    cairo_user_to_device_distance(cr, &ux, &uy);
    cairo_user_to_device_distance(cr, &vx, &vy);
    const auto drawn = ScaledImageCache::shared().bitmapFor(bitmap, std::hypot(ux, uy), std::hypot(vx, vy));
    const Surface surface(gfx::cairo::surfaceFor(drawn));
    const gfx::GraphicsStateScope state(*cr);
    cairo_rectangle(cr, rect.minX(), rect.minY(), rect.width(), rect.height());
    // The padded pattern goes on without end, so the clip is what keeps the paint inside the
    // rectangle.
    cairo_clip(cr);
    cairo_translate(cr, rect.minX(), rect.minY());
    cairo_scale(cr, rect.width() / drawn->width(), rect.height() / drawn->height());
    const Pattern pattern(cairo_pattern_create_for_surface(surface.get()));
    cairo_pattern_set_extend(pattern.get(), CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(pattern.get(), CAIRO_FILTER_GOOD);
    if (tint) {
        // The mask reads the bitmap's alpha alone, so its colours are lost and the tint shows in
        // their place, at 0.25 for a tint alpha and an alpha of 0.5 each.
        cairo_set_source_rgba(cr, tint->r, tint->g, tint->b, tint->a * alpha);
        cairo_mask(cr, pattern.get());
    } else {
        cairo_set_source(cr, pattern.get());
        cairo_paint_with_alpha(cr, alpha);
    }
}

void drawText(cairo_t* cr, const gfx::TextLayout& text, const gfx::Rect& box, const gfx::Color& color) {
    if (text.text.empty())
        return;
    const GObject<PangoContext> context(pango_cairo_create_context(cr));
    gfx::pango::configureContext(context.get());
    const GObject<PangoLayout> layout(gfx::pango::createLayout(context.get(), text, box.width(), box.height()));
    setColor(cr, color);
    // Pango puts the layout's top left corner at the current point. The point stays in the path
    // afterwards, so the path commands in replay() must begin with a new path.
    cairo_move_to(cr, box.minX(), box.minY());
    pango_cairo_show_layout(cr, layout.get());
}

void replay(cairo_t* cr, const ui::Drawing& drawing) {
    using Kind = ui::Drawing::Command::Kind;
    // The recording's saves that are still open, restored on every way out.
    class OpenSaves {
    public:
        explicit OpenSaves(cairo_t* cr) : cr_(cr) {}
        ~OpenSaves() {
            for (; depth_ > 0; --depth_)
                cairo_restore(cr_);
        }
        OpenSaves(const OpenSaves&) = delete;
        OpenSaves& operator=(const OpenSaves&) = delete;
        void save() { cairo_save(cr_), ++depth_; }
        // A restore without a save of its own in the recording is ignored, since it would undo a
        // state saved by the caller. After save, save, restore, depth_ is 1 and the destructor
        // closes the last one.
        void restore() {
            if (depth_ > 0)
                cairo_restore(cr_), --depth_;
        }

    private:
        cairo_t* cr_;
        int depth_ = 0;
    } saves(cr);
    for (const auto& c : drawing.commands) {
        switch (c.kind) {
        case Kind::fill:
            cairo_new_path(cr);
            appendPath(cr, c.path);
            cairo_set_fill_rule(cr, c.evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
            setColor(cr, c.color);
            cairo_fill(cr);
            break;
        case Kind::stroke:
            cairo_new_path(cr);
            appendPath(cr, c.path);
            cairo_set_line_width(cr, c.lineWidth);
            cairo_set_line_cap(cr, gfx::cairo::lineCap(c.cap));
            cairo_set_line_join(cr, gfx::cairo::lineJoin(c.join));
            setColor(cr, c.color);
            cairo_stroke(cr);
            break;
        case Kind::text:
            if (c.text)
                drawText(cr, *c.text, c.rect, c.color);
            break;
        case Kind::bitmap: paintBitmap(cr, c.bitmap, c.rect, c.alpha, c.tint); break;
        case Kind::save: saves.save(); break;
        case Kind::restore: saves.restore(); break;
        case Kind::concat:
            if (isDegenerate(c.transform)) {
                // Nothing drawn under this transform shows: skip to the end of its save.
                cairo_rectangle(cr, 0, 0, 0, 0);
                // The empty clip hides what follows while the commands still run, so saves and
                // restores keep pairing up and the matching restore lifts the clip.
                cairo_clip(cr);
            } else {
                setMatrix(cr, c.transform);
            }
            break;
        case Kind::clip:
            cairo_new_path(cr);
            appendPath(cr, c.path);
            cairo_clip(cr);
            break;
        }
    }
    // cairo_restore() does not bring back the path, so it is cleared here; drawContent() appends
    // its outline without starting a new one.
    cairo_new_path(cr);
}

ui::ContentMode modeFor(ui::ContentsGravity gravity) {
    switch (gravity) {
    case ui::ContentsGravity::resizeAspect: return ui::ContentMode::scaleAspectFit;
    case ui::ContentsGravity::resizeAspectFill: return ui::ContentMode::scaleAspectFill;
    case ui::ContentsGravity::center: return ui::ContentMode::center;
    case ui::ContentsGravity::resize: break;
    }
    return ui::ContentMode::scaleToFill;
}

void drawShape(cairo_t* cr, const ui::ShapeLayer& shape, const ui::LayerState& s) {
    if (!shape.path() || shape.path()->isEmpty())
        return;
    const gfx::BezierPath& path = *shape.path();
    if (s.fillColor && s.fillColor->a > 0) {
        cairo_new_path(cr);
        appendPath(cr, path);
        cairo_set_fill_rule(cr, shape.usesEvenOddFill() ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
        setColor(cr, *s.fillColor);
        cairo_fill(cr);
    }
    if (s.strokeColor && s.strokeColor->a > 0 && s.lineWidth > 0) {
        // Clamped first, so a strokeEnd of 1.4 counts as 1; a range that is empty or reversed
        // strokes nothing, and the full range uses the path untrimmed.
        double start = std::clamp(s.strokeStart, 0.0, 1.0), end = std::clamp(s.strokeEnd, 0.0, 1.0);
        if (end <= start)
            return;
        cairo_new_path(cr);
        appendPath(cr, start > 0 || end < 1 ? path.trimmed(start, end) : path);
        cairo_set_line_width(cr, s.lineWidth);
        cairo_set_line_cap(cr, gfx::cairo::lineCap(shape.lineCap()));
        cairo_set_line_join(cr, gfx::cairo::lineJoin(shape.lineJoin()));
        setColor(cr, *s.strokeColor);
        cairo_stroke(cr);
    }
}

void drawLayer(cairo_t* cr, const ui::Layer& layer, double time, bool isRoot);

// Everything of a layer but its opacity and mask, in its own coordinates.
void drawContent(cairo_t* cr, const ui::Layer& layer, const ui::LayerState& s, double time) {
    gfx::BezierPath outline = gfx::BezierPath::roundedRect(s.bounds, s.cornerRadius, layer.maskedCorners());
    if (s.backgroundColor && s.backgroundColor->a > 0) {
        appendPath(cr, outline);
        setColor(cr, *s.backgroundColor);
        cairo_fill(cr);
    }
    {
        const gfx::GraphicsStateScope clipped(*cr);
        // Cuts contents, drawing, shape and sublayers to the rounded outline; the border comes
        // after this scope.
        if (layer.masksToBounds()) {
            appendPath(cr, outline);
            cairo_clip(cr);
        }
        if (const auto& contents = layer.contents()) {
            gfx::Size size{contents->width() / layer.contentsScale(), contents->height() / layer.contentsScale()};
            gfx::Rect rect = ui::ImageView::placement(modeFor(layer.contentsGravity()), size, s.bounds);
            paintBitmap(cr, contents, rect, 1, layer.contentsTint());
        }
        if (const auto& drawing = layer.drawing()) {
            const gfx::GraphicsStateScope state(*cr);
            replay(cr, *drawing);
        }
        if (auto shape = dynamic_cast<const ui::ShapeLayer*>(&layer))
            drawShape(cr, *shape, s);
        if (!layer.sublayers().empty() && !isDegenerate(s.sublayerTransform)) {
            const gfx::GraphicsStateScope state(*cr);
            if (!s.sublayerTransform.isIdentity()) {
                // Applies the transform about the anchor point, not the origin. With bounds of 100
                // by 60 at (0, 0) and an anchor of (0.5, 0.5) the pivot is (50, 30): under a scale
                // of 2 it stays put and (0, 0) moves to (-50, -30).
                double ax = s.bounds.origin.x + s.anchorPoint.x * s.bounds.size.width;
                double ay = s.bounds.origin.y + s.anchorPoint.y * s.bounds.size.height;
                cairo_translate(cr, ax, ay);
                setMatrix(cr, s.sublayerTransform);
                cairo_translate(cr, -ax, -ay);
            }
            for (const auto& sublayer : layer.sublayers())
                drawLayer(cr, *sublayer, time, false);
        }
    }
    // The border lies inside the bounds, above the content and the sublayers.
    if (s.borderWidth > 0 && s.borderColor && s.borderColor->a > 0) {
        // Cairo strokes half the width on either side of the path. A border of 4 on a corner
        // radius of 10 runs along a ring inset by 2 with radius 8, so its outer edge meets the
        // bounds at radius 10.
        double half = s.borderWidth / 2;
        gfx::BezierPath ring = gfx::BezierPath::roundedRect(
            s.bounds.insetBy(half, half), std::max(0.0, s.cornerRadius - half), layer.maskedCorners());
        cairo_new_path(cr);
        appendPath(cr, ring);
        cairo_set_line_width(cr, s.borderWidth);
        setColor(cr, *s.borderColor);
        cairo_stroke(cr);
    }
}

void drawLayer(cairo_t* cr, const ui::Layer& layer, double time, bool isRoot) {
    if (layer.isHidden())
        return;
    ui::LayerState s = layer.presentation(time);
    // Leaves out the sublayers too. The root is drawn in its own coordinates, so its transform is
    // neither tested nor applied.
    if (s.opacity <= 0 || (!isRoot && isDegenerate(s.transform)))
        return;
    const gfx::GraphicsStateScope state(*cr);
    if (!isRoot)
        setMatrix(cr, s.transformToSuperlayer());
    const auto& mask = layer.mask();
    // A group costs an extra surface, so plain layers go straight to the context. Half-transparent
    // ones need it: fading the sublayers one by one would let overlapped ones show through each
    // other.
    if (s.opacity >= 1 && !mask) {
        drawContent(cr, layer, s, time);
        return;
    }
    // Drawn apart, then cut by the mask's coverage and painted at the layer's opacity.
    Pattern content = drawnAsGroup(cr, [&] { drawContent(cr, layer, s, time); });
    if (mask) {
        // The mask is drawn like a sublayer, with its own transform and opacity, and its alpha is
        // what counts. A hidden mask leaves empty coverage, so nothing of the layer shows.
        const Pattern coverage = drawnAsGroup(cr, [&] { drawLayer(cr, *mask, time, false); });
        content = drawnAsGroup(cr, [&] {
            cairo_set_source(cr, content.get());
            cairo_mask(cr, coverage.get());
        });
    }
    cairo_set_source(cr, content.get());
    cairo_paint_with_alpha(cr, s.opacity);
}

} // namespace

std::shared_ptr<const gfx::Bitmap> LayerRenderer::render(ui::Layer& root, double scale, double time,
                                                         std::optional<gfx::Color> background) {
    ui::Layer::prepareTree(root);
    gfx::Rect bounds = root.bounds();
    // Rounds up so that a partial pixel gets a place, 33.5 becoming 34. The small subtraction
    // absorbs floating-point error: 100 * 1.1 comes out just above 110 and would otherwise give
    // 111.
    double w = std::ceil(bounds.width() * scale - 1e-9), h = std::ceil(bounds.height() * scale - 1e-9);
    // Tested as doubles, before the conversion to int could overflow; the negated comparison also
    // turns away a NaN scale.
    if (!(scale > 0) || w < 1 || h < 1 || w > gfx::Bitmap::maxDimension || h > gfx::Bitmap::maxDimension)
        return nullptr;
    const Surface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(w), int(h)));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
        return nullptr;
    {
        const Context context(cairo_create(surface.get()));
        cairo_t* cr = context.get();
        if (background) {
            setColor(cr, *background);
            cairo_paint(cr);
        }
        cairo_scale(cr, scale, scale);
        cairo_translate(cr, -bounds.minX(), -bounds.minY());
        drawLayer(cr, root, time, true);
    } // the context is done with the surface before its pixels are read
    return gfx::cairo::bitmapOf(surface.get());
}

std::shared_ptr<ui::Image> LayerRenderer::image(ui::View& view, double scale) {
    // Zero or less stands for the main screen's scale.
    if (scale <= 0)
        scale = ui::Screen::main().scale();
    auto bitmap = render(*view.layer(), scale, foundation::Clock::now());
    return bitmap ? ui::Image::make(bitmap, scale) : nullptr;
}

} // namespace render
