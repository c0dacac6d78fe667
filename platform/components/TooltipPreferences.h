#pragma once
// How a tooltip bubble looks, where it goes and how it comes and goes. A screen starts from the
// defaults (or the component-wide preferences), changes what it needs, and hands the result to
// the bubble; global() is the component-wide set that bubbles use when given none.
#include "platform/graphics/Color.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/TextLayout.h"

#include <string_view>

namespace components {

struct TooltipPreferences {
    // Where the arrow sits on the bubble, pointing at the anchor: on its top edge (the bubble
    // below the anchor), its bottom edge (above), left or right; `any` picks the first side with
    // room, in the order bottom, top, right, left.
    enum class ArrowPosition { any, top, bottom, left, right };

    struct Drawing {
        gfx::Font font = gfx::Font::systemFont(15);
        gfx::TextAlignment textAlignment = gfx::TextAlignment::center;
        gfx::Color foregroundColor = gfx::Color::white();
        gfx::Color backgroundColor = gfx::Color::rgb(48, 48, 52);
        std::optional<gfx::Color> borderColor;
        double borderWidth = 0;
        double cornerRadius = 6;
        double arrowWidth = 14;
        double arrowHeight = 7;
        ArrowPosition arrowPosition = ArrowPosition::any;

        // The named font, or the system font of that size where it is not installed.
        void setFont(std::string_view name, double size) { font = gfx::Font::namedOrSystem(name, size); }
    };
    struct Positioning {
        double bubbleInset = 8; // the least distance from the superview's edges
        double textHorizontalInset = 12;
        double textVerticalInset = 10;
        double maxWidth = 240;     // of the text
        double anchorDistance = 2; // between the arrow's tip and the anchor
    };
    struct Animating {
        double showDuration = 0.4;
        double dismissDuration = 0.3;
        double showInitialScale = 0.8;
        double showInitialAlpha = 0;
        double dismissFinalScale = 0.8;
        double dismissFinalAlpha = 0;
        bool dismissOnTap = true;
    };

    Drawing drawing;
    Positioning positioning;
    Animating animating;

    // The component-wide preferences (main thread).
    static TooltipPreferences& global();
};

} // namespace components
