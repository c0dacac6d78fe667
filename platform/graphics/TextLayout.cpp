/*
 * Measures text by building a short-lived Pango layout in the calling thread's measuring context,
 * reading the result and releasing the layout.
 */
#include "platform/graphics/TextLayout.h"

#include "platform/graphics/PangoText.h"

namespace gfx {

Size TextLayout::measure(Size limit) const {
    if (text.empty())
        return {};
    PangoLayout* layout = pango::createLayout(pango::measuringContext(), *this, limit.width, limit.height);
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    g_object_unref(layout);
    return {pango::toPoints(logical.width), pango::toPoints(logical.height)};
}

int TextLayout::lineCount(double width) const {
    if (text.empty())
        return 0;
    // The copy drops the line limit, and the unlimited height below keeps createLayout from
    // setting another, so lines are counted uncut.
    TextLayout uncut = *this;
    uncut.numberOfLines = 0;
    PangoLayout* layout = pango::createLayout(pango::measuringContext(), uncut, width, unlimited);
    int count = pango_layout_get_line_count(layout);
    g_object_unref(layout);
    return count;
}

} // namespace gfx
