#pragma once
// Draws text being edited: the selection behind the text, the text, and the caret in front
// while the view has the focus and nothing is selected. ORIGIN is the top left of the text box,
// WIDTH its width (the same the caret geometry was measured in).
#include "platform/graphics/Color.h"
#include "platform/graphics/TextLayout.h"
#include "platform/ui/layers/DrawingContext.h"
#include "platform/ui/text/TextEditing.h"

namespace ui {

struct EditedTextStyle {
    gfx::Color text;
    gfx::Color accent;
    bool focused = false;
};

void drawEditedText(DrawingContext& context, const gfx::TextLayout& layout, gfx::Point origin, double width,
                    const TextEditing::Selection& selection, const EditedTextStyle& style);

} // namespace ui
