// An alert's title and message wrap onto as many lines as they need: the card grows instead of
// cutting them, and short texts keep the usual card.
#include "support/ScreenTest.h"

#include "platform/ui/controllers/AlertController.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/controllers/PresentationController.h"

namespace {

using AlertTextTest = testsupport::ScreenTest;

// Presents a short alert and then a long one, and measures the labels and the card of each after
// layout. Each label must be at least as high as its text needs at the label's own width, and the
// second card must be higher than the first.
TEST_F(AlertTextTest, LongTitlesAndMessagesWrapWithinATallerCard) {
    screen().show(ui::ViewController::make());
    struct Case {
        const char* title;
        const char* message;
    } cases[] = {
        {"OK?", "Short."},
        {"\"Velmira\" would like to access your photos",
         "It opens the photos you choose from /home/someone/Pictures/Holidays/2026 and saves new photos there."},
    };
    // Zero means that no card has been measured yet, so the short case has to come first in the
    // table.
    double shortCard = 0;
    for (auto& c : cases) {
        auto alert = ui::AlertController::make(c.title, c.message, ui::AlertController::Style::alert);
        alert->addAction(ui::AlertAction::make("OK", ui::AlertAction::Style::cancel));
        screen().rootViewController()->present(alert, false);
        screen().settle();
        for (const char* text : {c.title, c.message}) {
            auto label = std::dynamic_pointer_cast<ui::Label>(screen().view(text));
            ASSERT_TRUE(label) << text;
            // The height of 10000 leaves the text free to wrap, so the result is its full height
            // at this width.
            gfx::Size needed = label->sizeThatFits({label->bounds().width(), 10000});
            EXPECT_GE(label->bounds().height() + 0.5, needed.height) << text << " is not cut";
        }
        double card = alert->view()->subviews().front()->bounds().height();
        if (!shortCard)
            shortCard = card;
        else
            EXPECT_GT(card, shortCard);
        // The alert has to go before the next turn, since a controller that is already presenting
        // does not present another.
        alert->dismiss(false);
        screen().settle();
    }
}

} // namespace
