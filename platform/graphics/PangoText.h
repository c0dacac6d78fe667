#pragma once
// Inside platform/ only: the bridge from our fonts and text layouts to Pango. Measuring (TextLayout)
// and drawing (the renderer) build their Pango layouts here so that both break lines alike; glyph
// positions are not rounded to whole pixels, so a text measures the same at every drawing scale.
#include "platform/graphics/Font.h"
#include "platform/graphics/TextLayout.h"

#include <algorithm>
#include <cmath>

#include <pango/pangocairo.h>

namespace gfx::pango {

// Pango units to points and back. Pango counts in ints; points beyond about a million (a frame
// of 1e20 points, an infinite one) are held at that, and not-a-number is 0.
inline double toPoints(int units) { return units / double(PANGO_SCALE); }
inline int toUnits(double points) {
    constexpr double limit = 1 << 20;
    return std::isnan(points) ? 0 : static_cast<int>(std::lround(std::clamp(points, -limit, limit) * PANGO_SCALE));
}
// The font size Pango is given: sizes of 0 and below, absurd or not a number are held to what it
// can draw.
inline double drawableFontSize(double points) { return std::isnan(points) ? 0.1 : std::clamp(points, 0.1, 10000.0); }

// Unhinted, unrounded text settings, for a context of our own or one taken from a Cairo context.
void configureContext(PangoContext* context);
// The measuring context of the calling thread (owned by the thread; do not unref).
PangoContext* measuringContext();

// A new font description (free it with pango_font_description_free).
PangoFontDescription* describe(const Font& font);
// A new layout of the text inside a box `width` x `height` points (unlimited where infinite);
// lines beyond the layout's number of lines or the height are cut. Unref it when done.
PangoLayout* createLayout(PangoContext* context, const TextLayout& layout, double width, double height);

} // namespace gfx::pango
