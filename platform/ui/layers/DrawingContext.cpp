/*
 * Records drawing calls as commands in one Drawing, in the order they are made; nothing is painted
 * here. A method appends a command and sets the fields its kind uses, leaving the others at their
 * defaults. A null bitmap or an unmatched restore() records nothing.
 */
#include "platform/ui/layers/DrawingContext.h"

namespace ui {

using Kind = Drawing::Command::Kind;

void DrawingContext::fill(const gfx::BezierPath& path, const gfx::Color& color, bool evenOdd) {
    // The reference points into the vector, so it holds only until the next command is appended.
    Drawing::Command& c = drawing_.commands.emplace_back();
    c.kind = Kind::fill, c.path = path, c.color = color, c.evenOdd = evenOdd;
}

void DrawingContext::stroke(const gfx::BezierPath& path, const gfx::Color& color, double lineWidth, gfx::LineCap cap,
                            gfx::LineJoin join) {
    Drawing::Command& c = drawing_.commands.emplace_back();
    c.kind = Kind::stroke, c.path = path, c.color = color, c.lineWidth = lineWidth, c.cap = cap, c.join = join;
}

void DrawingContext::drawText(const gfx::TextLayout& text, const gfx::Rect& box, const gfx::Color& color) {
    Drawing::Command& c = drawing_.commands.emplace_back();
    c.kind = Kind::text, c.text = text, c.rect = box, c.color = color;
}

void DrawingContext::drawBitmap(std::shared_ptr<const gfx::Bitmap> bitmap, const gfx::Rect& rect, double alpha,
                                std::optional<gfx::Color> tint) {
    // Checked before anything is appended, so no bitmap command is recorded without a bitmap.
    if (!bitmap)
        return;
    Drawing::Command& c = drawing_.commands.emplace_back();
    c.kind = Kind::bitmap, c.bitmap = std::move(bitmap), c.rect = rect, c.alpha = alpha, c.tint = tint;
}

void DrawingContext::save() {
    // Counts the saves still open: after one save(), a first restore() is recorded and a second is
    // ignored.
    ++depth_;
    drawing_.commands.emplace_back().kind = Kind::save;
}

void DrawingContext::restore() {
    // An unmatched restore would undo state that the caller of the drawing pass set up.
    if (depth_ == 0)
        return;
    --depth_;
    drawing_.commands.emplace_back().kind = Kind::restore;
}

void DrawingContext::concat(const gfx::AffineTransform& transform) {
    Drawing::Command& c = drawing_.commands.emplace_back();
    // The transform is recorded as a command of its own; paths and boxes keep the coordinates they
    // were given.
    c.kind = Kind::concat, c.transform = transform;
}

void DrawingContext::clip(const gfx::BezierPath& path) {
    Drawing::Command& c = drawing_.commands.emplace_back();
    c.kind = Kind::clip, c.path = path;
}

} // namespace ui
