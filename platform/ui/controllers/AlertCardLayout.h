#pragma once
// Where the parts of an alert card go: the one layout of every small alert on screen (the
// platform's alerts and the services' prompts), so that they all look alike. The title and the
// message sit centred inside the card's margin with a small gap between them, an optional
// accessory (the rating prompt's stars) follows the message, and the buttons come last in
// full-width rows, or two in one row side by side, each row under a hairline separator.
#include "platform/graphics/Geometry.h"

#include <cstddef>
#include <vector>

namespace ui {

struct AlertCardLayout {
    static constexpr double margin = 20;  // around the texts
    static constexpr double titleGap = 6; // between the title and the message
    static constexpr double buttonHeight = 44;
    static constexpr double separatorThickness = 0.5;
    static constexpr double usualWidth = 290;

    // The card's width in AVAILABLE points: the usual width, wider for a button title of
    // WIDESTBUTTON points (a translated answer can be long), always inside the margins.
    static double width(double available, double widestButton);
    // The width that the title and the message wrap at in a card of WIDTH.
    static double textWidth(double width) { return width - 2 * margin; }

    // The frames in a card of WIDTH for a title and a message of the given heights (0 for
    // none), an accessory of ACCESSORYHEIGHT (0 for none) and BUTTONCOUNT buttons.
    AlertCardLayout(double width, double titleHeight, double messageHeight, double accessoryHeight, size_t buttonCount,
                    bool sideBySide);

    gfx::Rect title;
    gfx::Rect message;
    gfx::Rect accessory;
    std::vector<gfx::Rect> buttons;
    // One line over each row of buttons, and one between two buttons side by side.
    std::vector<gfx::Rect> separators;
    double height = 0;
};

} // namespace ui
