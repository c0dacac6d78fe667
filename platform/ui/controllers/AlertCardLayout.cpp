/*
 * Computes an alert card's width, then stacks its parts from the top down with one running y,
 * which ends as the card's height. A part of height 0 takes no room and gets no frame.
 */
#include "platform/ui/controllers/AlertCardLayout.h"

#include <algorithm>

namespace ui {

double AlertCardLayout::width(double available, double widestButton) {
    // With 390 available, a button title of 300 gives min(350, max(290, 340)) = 340; with 320
    // available the card stops at 280.
    return std::min(available - 2 * margin, std::max(usualWidth, widestButton + 2 * margin));
}

AlertCardLayout::AlertCardLayout(double width, double titleHeight, double messageHeight, double accessoryHeight,
                                 size_t buttonCount, bool sideBySide) {
    const double inner = textWidth(width);
    const bool texts = titleHeight > 0 || messageHeight > 0 || accessoryHeight > 0;
    // A title of 21 and a message of 16 over two buttons side by side: title at 20, message at 47,
    // buttons at 83, height 127. With buttons alone, the first row starts at 0.
    double y = texts ? margin : 0;
    if (titleHeight > 0) {
        title = {{margin, y}, {inner, titleHeight}};
        y += titleHeight + (messageHeight > 0 ? titleGap : 0);
    }
    if (messageHeight > 0) {
        message = {{margin, y}, {inner, messageHeight}};
        y += messageHeight;
    }
    if (texts)
        y += margin;
    if (accessoryHeight > 0) {
        // Half a margin under the texts and half a margin over the buttons.
        accessory = {{margin, y - margin / 2}, {inner, accessoryHeight}};
        y += accessoryHeight;
    }
    if (sideBySide && buttonCount == 2) {
        separators.push_back({{0, y}, {width, separatorThickness}});
        separators.push_back({{width / 2, y}, {separatorThickness, buttonHeight}});
        buttons.push_back({{0, y}, {width / 2, buttonHeight}});
        buttons.push_back({{width / 2, y}, {width / 2, buttonHeight}});
        y += buttonHeight;
    } else {
        for (size_t i = 0; i < buttonCount; ++i) {
            separators.push_back({{0, y}, {width, separatorThickness}});
            buttons.push_back({{0, y}, {width, buttonHeight}});
            y += buttonHeight;
        }
    }
    height = y;
}

} // namespace ui
