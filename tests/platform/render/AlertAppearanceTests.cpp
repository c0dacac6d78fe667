// Alerts and action sheets follow the appearance: a light card with dark text in the light
// appearance (the colours they always had), a dark grey card with light text in the dark one.
#include "support/ScreenTest.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/DeviceProfile.h"
#include "platform/render/LayerRenderer.h"
#include "platform/ui/controllers/AlertController.h"
#include "platform/ui/views/Label.h"

#include "support/ScopedAppearance.h"

#include <algorithm>

namespace {

class AlertAppearanceTest : public testsupport::ScreenTest, protected testsupport::ScopedAppearance {};

// The grey level of a rendered pixel (B, G, R, A; the card is opaque).
int grey(const gfx::Bitmap& bitmap, int x, int y) {
    const uint8_t* p = bitmap.row(y) + 4 * x;
    return (p[0] + p[1] + p[2]) / 3;
}

TEST_F(AlertAppearanceTest, TheCardAndItsTitleFollowTheAppearance) {
    using Style = ui::AlertController::Style;
    using foundation::Appearance;
    struct Case {
        Style style;
        Appearance appearance;
        int card; // the card's grey
    } cases[] = {
        {Style::alert, Appearance::light, 247},
        {Style::actionSheet, Appearance::light, 247},
        {Style::alert, Appearance::dark, 44},
        {Style::actionSheet, Appearance::dark, 44},
    };
    screen().show(ui::ViewController::make());
    for (const auto& c : cases) {
        const std::string name = std::string(c.style == Style::alert ? "alert" : "sheet")
                               + (c.appearance == Appearance::dark ? " in dark" : " in light");
        appear(c.appearance);
        auto alert = ui::AlertController::make("Title", "Message", c.style);
        alert->addAction(ui::AlertAction::make("Delete", ui::AlertAction::Style::destructive));
        alert->addAction(ui::AlertAction::make("Cancel", ui::AlertAction::Style::cancel));
        screen().rootViewController()->present(alert, false);
        screen().settle();

        auto& card = *alert->view()->subviews().front();
        auto bitmap = render::LayerRenderer::render(*card.layer(), 2, foundation::Clock::now());
        ASSERT_TRUE(bitmap) << name;
        const int cardGrey = grey(*bitmap, 8, bitmap->height() / 2);
        EXPECT_NEAR(cardGrey, c.card, 1) << name << ": the card";

        // The title's strongest stroke stands well apart from the card as drawn, darker or lighter.
        auto title = screen().view("Title");
        ASSERT_TRUE(title) << name;
        const gfx::Rect frame = title->frame();
        int darkest = 255, lightest = 0;
        for (int y = int(frame.minY() * 2); y < int(frame.maxY() * 2); ++y)
            for (int x = int(frame.minX() * 2); x < int(frame.maxX() * 2); ++x) {
                darkest = std::min(darkest, grey(*bitmap, x, y));
                lightest = std::max(lightest, grey(*bitmap, x, y));
            }
        if (c.appearance == Appearance::light)
            EXPECT_LT(darkest, cardGrey - 100) << name << ": the title";
        else
            EXPECT_GT(lightest, cardGrey + 100) << name << ": the title";

        alert->dismiss(false);
        screen().settle();
    }
}

} // namespace
