#pragma once
// Where the characters of a laid-out text are, for editing it: the caret before a character,
// the character nearest a point, and the rectangles that a selection covers. Positions are byte
// offsets into the UTF-8 text, always at a character boundary. Coordinates are those of the box
// the text is drawn in (top left at 0, 0), which is `width` wide; the layout's own number of
// lines applies, so use 0 (all lines) for text being edited.
#include "platform/graphics/TextLayout.h"

#include <cstddef>
#include <vector>

namespace gfx {

// The caret before the character at INDEX (at the end for text.size()): a zero-width rectangle
// one line high.
Rect caretRect(const TextLayout& layout, size_t index, double width = TextLayout::unlimited);
// The character boundary nearest to POINT.
size_t characterIndex(const TextLayout& layout, Point point, double width = TextLayout::unlimited);
// One rectangle per line that the range [start, end) touches.
std::vector<Rect> selectionRects(const TextLayout& layout, size_t start, size_t end,
                                 double width = TextLayout::unlimited);
// The boundaries one character before and after INDEX (clamped to the text), and of the start
// and end of the line INDEX is on.
size_t previousCharacter(const std::string& text, size_t index);
size_t nextCharacter(const std::string& text, size_t index);
size_t lineStart(const TextLayout& layout, size_t index, double width = TextLayout::unlimited);
size_t lineEnd(const TextLayout& layout, size_t index, double width = TextLayout::unlimited);

} // namespace gfx
