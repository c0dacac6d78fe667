#pragma once
// What a view or layer draws in its drawing pass, recorded as a list of commands in the layer's
// own coordinates (points). The layer keeps the recording as its content and the renderer plays
// it back at any scale, so drawing code never touches pixels.
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/BezierPath.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/TextLayout.h"

#include <memory>
#include <optional>
#include <vector>

namespace ui {

struct Drawing {
    struct Command {
        enum class Kind {
            fill,   // path, color, evenOdd
            stroke, // path, color, lineWidth, cap, join
            text,   // text laid out in rect's width from its top, cut to its height; color
            bitmap, // bitmap stretched into rect at alpha; with a tint, the tint painted through its alpha
            save,
            restore,
            concat, // transform
            clip,   // path
        };
        Kind kind = Kind::save;
        gfx::BezierPath path;
        gfx::Color color;
        bool evenOdd = false;
        double lineWidth = 1;
        gfx::LineCap cap = gfx::LineCap::butt;
        gfx::LineJoin join = gfx::LineJoin::miter;
        std::optional<gfx::TextLayout> text;
        gfx::Rect rect;
        std::shared_ptr<const gfx::Bitmap> bitmap;
        double alpha = 1;
        std::optional<gfx::Color> tint;
        gfx::AffineTransform transform;
    };

    std::vector<Command> commands;

    bool isEmpty() const { return commands.empty(); }
};

} // namespace ui
