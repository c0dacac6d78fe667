// Text measured with sizes a careless caller or a damaged scene file may give: a font of 0 or an
// absurd size, frames of 1e20 points or not a number. Pango counts in ints; nothing out of range
// may be converted to one (the sanitizer build checks float-to-int casts).
#include "platform/graphics/TextLayout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace gfx;

TEST(TextLayout, AbsurdFontSizesAndFramesMeasureToFiniteSizes) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double sizes[] = {0, -3, 1e-9, 1e20, nan, 17};
    const Size limits[] = {
        {TextLayout::unlimited, TextLayout::unlimited}, {1e20, 1e20}, {-1e20, 0}, {nan, nan}, {200, 40}};
    for (double size : sizes) {
        for (Size limit : limits) {
            for (int lines : {0, 1}) {
                TextLayout text{"Some words to set", Font::systemFont(size), TextAlignment::natural, lines};
                const Size measured = text.measure(limit);
                EXPECT_TRUE(std::isfinite(measured.width) && measured.width >= 0) << size << " " << limit.width;
                EXPECT_TRUE(std::isfinite(measured.height) && measured.height >= 0) << size << " " << limit.height;
                EXPECT_GE(text.lineCount(limit.width), 1) << size << " " << limit.width;
            }
        }
    }
    // A usable size is measured as before: a height of 1e20 points holds every line.
    TextLayout paragraph{"one two three four five six seven eight nine ten", Font::systemFont(17), TextAlignment::left,
                         0};
    EXPECT_EQ(paragraph.measure({60, 1e20}).height, paragraph.measure({60, TextLayout::unlimited}).height);
    EXPECT_GT(paragraph.lineCount(60), 1);
}
