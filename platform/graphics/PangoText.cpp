/*
 * Turns a font and a text description into a Pango layout that is ready to measure or draw.
 * createLayout gets its font from describe, wraps the text to the width first, and then counts the
 * lines that fit the height, since the count depends on the wrapping. Only after that does it set
 * the line limit and the alignment. Measuring callers pass in measuringContext, which
 * configureContext has set up once per thread.
 */
#include "platform/graphics/PangoText.h"

#include <cmath>

namespace gfx::pango {

void configureContext(PangoContext* context) {
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    pango_cairo_context_set_font_options(context, options);
    cairo_font_options_destroy(options);
    pango_context_set_round_glyph_positions(context, FALSE);
}

PangoContext* measuringContext() {
    struct Owner {
        PangoContext* context = nullptr;
        Owner() {
            context = pango_font_map_create_context(pango_cairo_font_map_get_default());
            configureContext(context);
        }
        ~Owner() { g_object_unref(context); }
    };
    // Built on a thread's first call and released when that thread ends, so callers share the
    // context within a thread but not across threads.
    thread_local Owner owner;
    return owner.context;
}

PangoFontDescription* describe(const Font& font) {
    // Indexed by the numeric value of font.weight(), which must stay within 0 to 8 and in this
    // order.
    static constexpr PangoWeight weights[] = {
        PANGO_WEIGHT_ULTRALIGHT, PANGO_WEIGHT_THIN, PANGO_WEIGHT_LIGHT, PANGO_WEIGHT_NORMAL,     PANGO_WEIGHT_MEDIUM,
        PANGO_WEIGHT_SEMIBOLD,   PANGO_WEIGHT_BOLD, PANGO_WEIGHT_HEAVY, PANGO_WEIGHT_ULTRAHEAVY,
    };
    PangoFontDescription* description = pango_font_description_new();
    pango_font_description_set_family(description, font.family().c_str());
    pango_font_description_set_absolute_size(description, drawableFontSize(font.pointSize()) * PANGO_SCALE);
    pango_font_description_set_weight(description, weights[static_cast<int>(font.weight())]);
    pango_font_description_set_style(description, font.isItalic() ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    return description;
}

PangoLayout* createLayout(PangoContext* context, const TextLayout& text, double width, double height) {
    PangoLayout* layout = pango_layout_new(context);
    PangoFontDescription* description = describe(text.font);
    pango_layout_set_font_description(layout, description);
    pango_font_description_free(description);
    pango_layout_set_text(layout, text.text.c_str(), static_cast<int>(text.text.size()));

    // An infinite, negative or not-a-number width leaves the layout unwrapped.
    if (std::isfinite(width) && width >= 0) {
        pango_layout_set_width(layout, toUnits(width));
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    }
    int lines = text.numberOfLines > 0 ? text.numberOfLines : 0;
    if (std::isfinite(height) && height >= 0 && height < 1e6) {
        // Count the laid-out lines that fit, on their own heights: a line set in a fallback font
        // (Japanese) is not as tall as the font's own line height.
        int fitting = 0;
        // A quarter of a point of slack: for a height of 20 the limit is 20480 + 256 units, so a
        // line ending at 20.2 points still counts.
        const int limit = toUnits(height) + PANGO_SCALE / 4;
        PangoLayoutIter* iter = pango_layout_get_iter(layout);
        do {
            int top = 0, bottom = 0;
            pango_layout_iter_get_line_yrange(iter, &top, &bottom);
            if (bottom > limit)
                break;
            ++fitting;
        } while (pango_layout_iter_next_line(iter));
        pango_layout_iter_free(iter);
        fitting = std::max(1, fitting);
        // The tighter limit wins: 3 lines asked for and 2 fitting gives 2, while 0 asked for takes
        // the 2 that fit.
        lines = lines > 0 ? std::min(lines, fitting) : fitting;
    }
    if (lines > 0) {
        // Pango reads a negative height as a number of lines, and heeds it only when ellipsizing
        // is on.
        pango_layout_set_height(layout, -lines);
        pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
    }
    switch (text.alignment) {
    case TextAlignment::center: pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER); break;
    case TextAlignment::right: pango_layout_set_alignment(layout, PANGO_ALIGN_RIGHT); break;
    case TextAlignment::justified: pango_layout_set_justify(layout, TRUE); [[fallthrough]];
    case TextAlignment::left:
    case TextAlignment::natural: pango_layout_set_alignment(layout, PANGO_ALIGN_LEFT); break;
    }
    return layout;
}

} // namespace gfx::pango
