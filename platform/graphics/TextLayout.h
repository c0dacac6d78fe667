#pragma once
// A paragraph of text set in one font: wrapped at word boundaries inside a width, cut to a number
// of lines (the last one ending in an ellipsis), aligned left, centred or right. Measuring and
// drawing share this description, so a label sized to its measured text draws it without a cut.
#include "platform/graphics/Font.h"
#include "platform/graphics/Geometry.h"

#include <limits>
#include <string>

namespace gfx {

enum class TextAlignment { left, center, right, justified, natural };

struct TextLayout {
    static constexpr double unlimited = std::numeric_limits<double>::infinity();

    std::string text;
    Font font = Font::systemFont(17);
    TextAlignment alignment = TextAlignment::natural;
    int numberOfLines = 1; // 0: as many as the text needs

    // The size the text takes when its lines may be at most `limit.width` wide and the whole at
    // most `limit.height` high (at least one line is always counted). Empty text measures 0 x 0.
    Size measure(Size limit = {unlimited, unlimited}) const;
    // The number of lines the text takes inside `width`, before cutting to numberOfLines.
    int lineCount(double width = unlimited) const;
};

} // namespace gfx
