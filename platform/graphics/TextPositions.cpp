/*
 * Maps between byte offsets in a text and places in its laid-out form. Each layout query builds
 * its own EditingLayout, asks Pango and converts the answer from Pango units to points, so nothing
 * is kept between calls. The text and width must therefore be the same from call to call for the
 * answers to agree. Stepping by character needs no layout and works on the UTF-8 bytes alone.
 */
#include "platform/graphics/TextPositions.h"

#include "platform/graphics/PangoText.h"

#include <algorithm>

namespace gfx {

namespace {

// A layout for editing: the whole text, no line cut.
struct EditingLayout {
    // Works on a copy with numberOfLines set to 0, so that text cut from view when drawn can still
    // be reached.
    EditingLayout(const TextLayout& text, double width) {
        TextLayout all = text;
        all.numberOfLines = 0;
        layout = pango::createLayout(pango::measuringContext(), all, width, TextLayout::unlimited);
    }
    ~EditingLayout() { g_object_unref(layout); }
    // The destructor releases the one reference held, so a copy would release it twice.
    EditingLayout(const EditingLayout&) = delete;
    EditingLayout& operator=(const EditingLayout&) = delete;
    PangoLayout* layout;
};

Rect toPoints(const PangoRectangle& r) {
    return {pango::toPoints(r.x), pango::toPoints(r.y), pango::toPoints(r.width), pango::toPoints(r.height)};
}

bool isContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

} // namespace

// Steps back one byte, then over continuation bytes to the lead byte. In "aé" (3 bytes), index 3
// goes to 2, a continuation byte, and then to 1.
size_t previousCharacter(const std::string& text, size_t index) {
    index = std::min(index, text.size());
    if (index == 0)
        return 0;
    --index;
    while (index > 0 && isContinuationByte(text[index]))
        --index;
    return index;
}

size_t nextCharacter(const std::string& text, size_t index) {
    if (index >= text.size())
        return text.size();
    ++index;
    while (index < text.size() && isContinuationByte(text[index]))
        ++index;
    return index;
}

Rect caretRect(const TextLayout& text, size_t index, double width) {
    EditingLayout edit(text, width);
    index = std::min(index, text.text.size());
    PangoRectangle strong{}, weak{};
    pango_layout_get_cursor_pos(edit.layout, int(index), &strong, &weak);
    const Rect r = toPoints(strong);
    // Uses the strong cursor, the one for text in the base direction; a cursor without height
    // falls back to the font's line height.
    return {r.origin.x, r.origin.y, 0, r.height() > 0 ? r.height() : text.font.lineHeight()};
}

size_t characterIndex(const TextLayout& text, Point point, double width) {
    EditingLayout edit(text, width);
    int index = 0, trailing = 0;
    // A point above the text is treated as being on the first line.
    pango_layout_xy_to_index(edit.layout, pango::toUnits(point.x), pango::toUnits(std::max(0.0, point.y)), &index,
                             &trailing);
    size_t result = size_t(std::max(0, index));
    // A point past the middle of a character, or past the end of a line, goes after it; the line
    // break itself is not a place to stand beyond.
    for (int i = 0; i < trailing; ++i)
        result = nextCharacter(text.text, result);
    return std::min(result, text.text.size());
}

std::vector<Rect> selectionRects(const TextLayout& text, size_t start, size_t end, double width) {
    std::vector<Rect> rects;
    if (end <= start)
        return rects;
    EditingLayout edit(text, width);
    PangoLayoutIter* iter = pango_layout_get_iter(edit.layout);
    do {
        PangoLayoutLine* line = pango_layout_iter_get_line_readonly(iter);
        const size_t lineFirst = size_t(line->start_index);
        const size_t lineLast = lineFirst + size_t(line->length);
        // Skips lines outside the range, and a non-empty line at whose very end the selection
        // starts. Here continue jumps to the loop condition, which still moves the iterator on.
        if (lineLast < start || lineFirst > end || (lineLast == start && line->length > 0))
            continue;
        int* ranges = nullptr;
        int count = 0;
        // The range is clamped to the line, because Pango extends a range that passes a line's
        // ends to the edge of the layout. With "ab\ncd" and the range 1 to 4, the lines get 1 to 2
        // and 3 to 4.
        pango_layout_line_get_x_ranges(line, int(std::max(start, lineFirst)), int(std::min(end, lineLast)), &ranges,
                                       &count);
        PangoRectangle logical{};
        pango_layout_iter_get_line_extents(iter, nullptr, &logical);
        // Text of mixed direction can give several ranges on one line; those without width are
        // dropped, so an empty line adds no rectangle.
        for (int i = 0; i < count; ++i) {
            double x0 = pango::toPoints(ranges[2 * i]), x1 = pango::toPoints(ranges[2 * i + 1]);
            if (x1 > x0)
                rects.push_back({x0, pango::toPoints(logical.y), x1 - x0, pango::toPoints(logical.height)});
        }
        g_free(ranges);
    } while (pango_layout_iter_next_line(iter));
    pango_layout_iter_free(iter);
    return rects;
}

size_t lineStart(const TextLayout& text, size_t index, double width) {
    EditingLayout edit(text, width);
    int line = 0, x = 0;
    pango_layout_index_to_line_x(edit.layout, int(std::min(index, text.text.size())), FALSE, &line, &x);
    PangoLayoutLine* l = pango_layout_get_line_readonly(edit.layout, line);
    return l ? size_t(l->start_index) : 0;
}

size_t lineEnd(const TextLayout& text, size_t index, double width) {
    EditingLayout edit(text, width);
    int line = 0, x = 0;
    pango_layout_index_to_line_x(edit.layout, int(std::min(index, text.text.size())), FALSE, &line, &x);
    PangoLayoutLine* l = pango_layout_get_line_readonly(edit.layout, line);
    if (!l)
        return text.text.size();
    size_t last = size_t(l->start_index + l->length);
    // A wrapped line ends before the space it broke at; a hard line ends before its newline.
    return std::min(last, text.text.size());
}

} // namespace gfx
