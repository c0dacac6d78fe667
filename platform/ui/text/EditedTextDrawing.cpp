/*
 * Paints selection, text and caret in that order, so each lies over the one before. The layout's
 * geometry starts at its own corner and is shifted by the origin here.
 */
#include "platform/ui/text/EditedTextDrawing.h"

#include "platform/graphics/TextPositions.h"

namespace ui {

void drawEditedText(DrawingContext& context, const gfx::TextLayout& layout, gfx::Point origin, double width,
                    const TextEditing::Selection& selection, const EditedTextStyle& style) {
    // The accent is thinned to 0.3 alpha as a backdrop.
    if (style.focused && !selection.isEmpty())
        for (const auto& r : gfx::selectionRects(layout, selection.start(), selection.end(), width))
            context.fill(r.offsetBy(origin.x, origin.y), style.accent.withAlpha(0.3));
    if (!layout.text.empty()) {
        const gfx::Size size = layout.measure({width, gfx::TextLayout::unlimited});
        // A line's height of room below, so the last line is never counted out of the box.
        context.drawText(layout, {origin.x, origin.y, width, size.height + layout.font.lineHeight()}, style.text);
    }
    if (style.focused && selection.isEmpty()) {
        // The caret is 2 wide and centred on its position: x 50 covers 49 to 51.
        const gfx::Rect caret = gfx::caretRect(layout, selection.caret, width);
        context.fill(gfx::Rect{origin.x + caret.origin.x - 1, origin.y + caret.origin.y, 2, caret.height()},
                     style.accent);
    }
}

} // namespace ui
