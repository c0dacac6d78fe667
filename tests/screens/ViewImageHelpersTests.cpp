// renderedImage(): a view's drawing as an image at the screen's scale.
#include "screens/ViewImageHelpers.h"

#include "platform/ui/views/Screen.h"

#include <gtest/gtest.h>

namespace velmira {

TEST(ViewImageHelpers, RendersTheViewAtTheScreensScale) {
    ui::Screen::main().setScale(2);
    // A thin circle on a clear ground, as a slider thumb is made.
    auto thumb = ui::View::make({0, 0, 40, 40});
    thumb->setBackgroundColor(gfx::Color::clear());
    thumb->layer()->setCornerRadius(20);
    thumb->layer()->setBorderWidth(1);
    thumb->layer()->setBorderColor(gfx::Color::white());
    auto image = renderedImage(*thumb);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), (gfx::Size{40, 40}));
    EXPECT_EQ(image->bitmap()->width(), 80);
    EXPECT_EQ(image->bitmap()->height(), 80);
    const uint8_t* edge = image->bitmap()->row(40) + 4 * 0; // the left edge of the ring, halfway down
    EXPECT_GT(edge[3], 200);
    const uint8_t* middle = image->bitmap()->row(40) + 4 * 40;
    EXPECT_EQ(middle[3], 0);

    EXPECT_FALSE(renderedImage(*ui::View::make({0, 0, 0, 10}))) << "no area, no image";
    ui::Screen::main().setScale(3);
}

} // namespace velmira
