#pragma once
// The context a drawing pass draws into: it records commands (see Drawing). Saving and restoring
// nest; transforms and clips apply to what is drawn after them until the matching restore.
#include "platform/ui/layers/Drawing.h"

namespace ui {

class DrawingContext {
public:
    void fill(const gfx::BezierPath& path, const gfx::Color& color, bool evenOdd = false);
    void fill(const gfx::Rect& rect, const gfx::Color& color) { fill(gfx::BezierPath::rect(rect), color); }
    void stroke(const gfx::BezierPath& path, const gfx::Color& color, double lineWidth,
                gfx::LineCap cap = gfx::LineCap::butt, gfx::LineJoin join = gfx::LineJoin::miter);
    void drawText(const gfx::TextLayout& text, const gfx::Rect& box, const gfx::Color& color);
    void drawBitmap(std::shared_ptr<const gfx::Bitmap> bitmap, const gfx::Rect& rect, double alpha = 1,
                    std::optional<gfx::Color> tint = std::nullopt);
    void save();
    void restore();
    void concat(const gfx::AffineTransform& transform);
    void clip(const gfx::BezierPath& path);

    const Drawing& drawing() const { return drawing_; }
    // The recording, with every save still open closed.
    Drawing take() {
        while (depth_ > 0)
            restore();
        return std::move(drawing_);
    }

private:
    Drawing drawing_;
    int depth_ = 0;
};

} // namespace ui
