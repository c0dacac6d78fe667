/*
 * Resolves font names against the families Pango knows and measures fonts through Pango. A lookup
 * squeezes both names to bare letters and digits, matches a family as a prefix and reads the
 * remainder as style words. Metrics are measured on first request and then served from a cache
 * shared by all fonts. Both the family list and the cache last for the whole process, so families
 * installed later are not noticed.
 */
#include "platform/graphics/Font.h"

#include "platform/graphics/PangoText.h"

#include <cctype>
#include <map>
#include <mutex>
#include <vector>

namespace gfx {

namespace {

// Lower-case letters and digits only: "DejaVuSans-Bold" and "DejaVu Sans Bold" compare alike.
std::string squeezed(std::string_view name) {
    std::string out;
    for (char c : name)
        if (std::isalnum(static_cast<unsigned char>(c)))
            out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The list is filled once, even with several threads asking, and does not change afterwards, which
// lets named() keep a pointer to one of its strings.
const std::vector<std::string>& installedFamilies() {
    static std::once_flag once;
    static std::vector<std::string> families;
    std::call_once(once, [] {
        PangoFontFamily** list = nullptr;
        int count = 0;
        pango_font_map_list_families(pango_cairo_font_map_get_default(), &list, &count);
        for (int i = 0; i < count; ++i)
            families.emplace_back(pango_font_family_get_name(list[i]));
        // Only the array belongs to the caller; the families in it stay Pango's, and their names
        // have been copied by now.
        g_free(list);
    });
    return families;
}

// Reads a style suffix ("bolditalic", "semibold", "") into weight and slant; false for anything else.
bool readStyle(std::string_view suffix, FontWeight& weight, bool& italic) {
    static const std::vector<std::pair<std::string_view, FontWeight>> weights = {
        {"ultralight", FontWeight::ultraLight},
        {"extralight", FontWeight::ultraLight},
        {"semibold", FontWeight::semibold},
        {"demibold", FontWeight::semibold},
        {"thin", FontWeight::thin},
        {"light", FontWeight::light},
        {"regular", FontWeight::regular},
        {"book", FontWeight::regular},
        {"roman", FontWeight::regular},
        {"medium", FontWeight::medium},
        {"bold", FontWeight::bold},
        {"heavy", FontWeight::heavy},
        {"black", FontWeight::black},
    };
    // Each pass strips one word from the front: "bolditalic" loses "bold", then "italic". An empty
    // suffix succeeds at once and leaves the caller's defaults, and of several weight words the
    // last one counts.
    while (!suffix.empty()) {
        bool matched = false;
        for (auto& [word, w] : weights) {
            if (suffix.starts_with(word)) {
                weight = w, suffix.remove_prefix(word.size()), matched = true;
                break;
            }
        }
        for (std::string_view slant : {"italic", "oblique"}) {
            if (!matched && suffix.starts_with(slant))
                italic = true, suffix.remove_prefix(slant.size()), matched = true;
        }
        // An earlier pass may already have changed weight or italic, so the caller must discard
        // both when this fails.
        if (!matched)
            return false;
    }
    return true;
}

struct Metrics {
    double ascender = 0, descender = 0, lineHeight = 0;
};

Metrics metricsOf(const Font& font) {
    static std::mutex mutex;
    static std::map<std::tuple<std::string, double, int, bool>, Metrics> cache;
    // Keyed by the size Pango draws, which is never NaN (a NaN key would break the map's order).
    auto key = std::make_tuple(font.family(), pango::drawableFontSize(font.pointSize()),
                               static_cast<int>(font.weight()), font.isItalic());
    // The lock is held through the measuring too, so two threads cannot measure at the same time
    // or disturb the map.
    std::lock_guard lock(mutex);
    if (auto found = cache.find(key); found != cache.end())
        return found->second;
    // The line height is what a one-line layout takes, so that metrics and measuring agree.
    PangoFontDescription* description = pango::describe(font);
    PangoFontMetrics* metrics = pango_context_get_metrics(pango::measuringContext(), description, nullptr);
    Metrics result;
    result.ascender = pango::toPoints(pango_font_metrics_get_ascent(metrics));
    result.descender = pango::toPoints(pango_font_metrics_get_descent(metrics));
    pango_font_metrics_unref(metrics);
    PangoLayout* layout = pango_layout_new(pango::measuringContext());
    pango_layout_set_font_description(layout, description);
    // The letters only give the layout a line to measure. The logical height used below comes from
    // the font, not from the ink of these glyphs.
    pango_layout_set_text(layout, "Hg", -1);
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    result.lineHeight = pango::toPoints(logical.height);
    g_object_unref(layout);
    pango_font_description_free(description);
    return cache[key] = result;
}

} // namespace

Font Font::systemFont(double size, FontWeight weight) { return Font(std::string(systemFamily), size, weight, false); }

std::optional<Font> Font::named(std::string_view name, double size) {
    std::string wanted = squeezed(name);
    const std::string* best = nullptr;
    FontWeight weight = FontWeight::regular;
    bool italic = false;
    for (const std::string& family : installedFamilies()) {
        std::string key = squeezed(family);
        // An empty key would be a prefix of every name, so it is skipped. A longer family name
        // beats a shorter one: with both "Foo" and "Foo Light" installed, "FooLight" picks the
        // family "Foo Light" in regular weight, not "Foo" in light.
        if (key.empty() || !wanted.starts_with(key) || (best && best->size() >= family.size()))
            continue;
        // Fresh locals keep a rejected family from spoiling the best match so far. For "DejaVu
        // Sans Mono Bold", the family "DejaVu Sans" leaves "monobold", which is no style, and
        // drops out.
        FontWeight w = FontWeight::regular;
        bool i = false;
        if (readStyle(std::string_view(wanted).substr(key.size()), w, i))
            best = &family, weight = w, italic = i;
    }
    if (!best)
        return std::nullopt;
    return Font(*best, size, weight, italic);
}

Font Font::namedOrSystem(std::string_view name, double size) {
    if (auto font = named(name, size))
        return *font;
    return systemFont(size);
}

Font Font::withSize(double size) const { return Font(family_, size, weight_, italic_); }

// The first of these three calls for a font measures all its metrics; the others then find them in
// the cache.
double Font::ascender() const { return metricsOf(*this).ascender; }
double Font::descender() const { return metricsOf(*this).descender; }
double Font::lineHeight() const { return metricsOf(*this).lineHeight; }

} // namespace gfx
