/*
 * Paints the bar's background and top hairline from two settings, the bar tint colour and
 * translucency. Both setters skip equal values and otherwise ask for a new drawing, where draw()
 * combines the two.
 */
#include "platform/ui/views/Toolbar.h"

#include "platform/ui/layers/DrawingContext.h"

namespace ui {

const ClassInfo& Toolbar::staticClassInfo() {
    static const ClassInfo info = [] {
        ClassInfo c("Toolbar", &View::staticClassInfo());
        c.property<Toolbar>("barTintColor", &Toolbar::barTintColor, &Toolbar::setBarTintColor)
            .property<Toolbar>("translucent", &Toolbar::isTranslucent, &Toolbar::setTranslucent);
        return c;
    }();
    return info;
}

void Toolbar::setBarTintColor(std::optional<gfx::Color> color) {
    if (barTintColor_ == color)
        return;
    barTintColor_ = color;
    setNeedsDisplay();
}

void Toolbar::setTranslucent(bool translucent) {
    if (translucent_ == translucent)
        return;
    translucent_ = translucent;
    setNeedsDisplay();
}

void Toolbar::draw(DrawingContext& context, const gfx::Rect&) {
    gfx::Rect b = bounds();
    gfx::Color bar = barTintColor_.value_or(gfx::Color::grey(0.97));
    // Translucency acts on the default colour alone; a bar tint colour is painted with the alpha
    // it came with.
    if (translucent_ && !barTintColor_)
        bar = bar.withAlpha(0.8);
    context.fill(b, bar);
    // Drawn after the fill, which would otherwise cover it.
    context.fill({b.minX(), b.minY(), b.width(), 0.5}, gfx::Color::grey(0, 0.3));
}

} // namespace ui
