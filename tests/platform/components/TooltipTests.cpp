// The tooltip bubble: placement beside its anchor and inside its superview, staying put once the
// anchor has gone, placed again after a layout, the font fallback, tap and dismissal callbacks,
// and a screenshot.
#include "support/ScreenTest.h"
#include "support/Screenshot.h"

#include "platform/components/TooltipView.h"

namespace {

using components::TooltipPreferences;
using components::TooltipView;
using Arrow = TooltipPreferences::ArrowPosition;

// Shows tooltips on a simulated screen and checks their geometry, their callbacks and how they go
// away. The fixture's showAt adds an anchor of zero size, shows the bubble against it and removes
// the anchor at once, so the checks run on a bubble whose anchor has gone. Gaps, insets and
// durations are read from the preferences in use, not written as numbers. The global preferences
// are shared by the whole process, and the test that changes them puts them back.
class Listener : public components::TooltipDelegate {
public:
    void tooltipTapped(TooltipView&) override { events.push_back("tapped"); }
    void tooltipDismissed(TooltipView&) override { events.push_back("dismissed"); }
    std::vector<std::string> events;
};

class TooltipTest : public testsupport::ScreenTest {
protected:
    TooltipTest() {
        // Root is declared further down, but member initialisers run before the constructor's
        // body, so it exists here.
        root->setBackgroundColor(gfx::Color::rgb(28, 28, 30));
        screen().show(root);
    }
    // A throwaway anchor of zero size at a point, as a screen makes one.
    std::shared_ptr<TooltipView> showAt(gfx::Point point, const TooltipPreferences& preferences,
                                        std::weak_ptr<components::TooltipDelegate> delegate = {}) {
        auto anchor = ui::View::make({point, {0, 0}});
        root->addSubview(anchor);
        auto tip = TooltipView::make("If the image quality enhancement is too strong, select Low and try it.",
                                     preferences, delegate);
        // The anchor has to be in root's tree at this moment, as its place there is what the
        // bubble is positioned by; it may go right after.
        tip->show(true, anchor, root);
        anchor->removeFromSuperview();
        return tip;
    }
    std::shared_ptr<ui::View> root = ui::View::make({0, 0, 390, 844});
};

TEST_F(TooltipTest, TheBubblePointsAtItsAnchorFromTheSideThatHasRoomAndStaysInsideItsSuperview) {
    // The arrow position names the side of the bubble that carries the arrow, so bottom means a
    // bubble above its anchor.
    struct Case {
        gfx::Point anchor;
        Arrow asked;
        Arrow expected;
    } cases[] = {
        {{195, 600}, Arrow::any, Arrow::bottom},  // room above: the bubble sits above, arrow down
        {{195, 20}, Arrow::any, Arrow::top},      // no room above: below
        {{195, 600}, Arrow::top, Arrow::top},     // as asked
        {{380, 400}, Arrow::right, Arrow::right}, // at the right edge, to the left of it
        {{10, 600}, Arrow::any, Arrow::bottom},   // at the left edge, pushed inside
    };
    for (auto& c : cases) {
        TooltipPreferences preferences;
        preferences.drawing.arrowPosition = c.asked;
        auto tip = showAt(c.anchor, preferences);
        screen().advance(preferences.animating.showDuration);
        EXPECT_EQ(tip->arrowPosition(), c.expected);
        gfx::Point tip_ = tip->arrowTip();
        double gap = preferences.positioning.anchorDistance;
        // The anchor is a point, so the distance from the arrow's tip equals the gap whichever
        // side the bubble is on. The small tolerance covers floating-point rounding.
        EXPECT_NEAR(std::hypot(tip_.x - c.anchor.x, tip_.y - c.anchor.y), gap, 1e-9) << "points at the anchor";
        // With an inset of 10, for instance, the bubble would have to lie between x = 10 and x =
        // 380 in the 390-point root.
        auto inside = root->bounds().insetBy(preferences.positioning.bubbleInset, preferences.positioning.bubbleInset);
        EXPECT_GE(tip->frame().minX(), inside.minX() - 1e-9);
        EXPECT_LE(tip->frame().maxX(), inside.maxX() + 1e-9);
        EXPECT_TRUE(tip->superview()) << "stays after its anchor went";
        // Dismissed without animation, so the next case starts on an empty root.
        tip->dismiss(false);
    }
}

TEST_F(TooltipTest, PointedAgainAfterALayoutItFollowsItsAnchorInsideTheNewBounds) {
    TooltipPreferences preferences;
    // A fixed side keeps the bubble above its anchor in both cases, so one formula serves them.
    preferences.drawing.arrowPosition = Arrow::bottom;
    auto tip = showAt({195, 700}, preferences);
    screen().advance(preferences.animating.showDuration);
    const double gap = preferences.positioning.anchorDistance, inset = preferences.positioning.bubbleInset;
    const gfx::Rect shown = tip->frame();

    // The superview shrinks and the anchor moves with its layout; the second is narrower than the
    // bubble was, so its text wraps again.
    struct Case {
        gfx::Size superview;
        gfx::Point anchor;
    } cases[] = {{{300, 600}, {150, 500}}, {{200, 600}, {100, 500}}};
    for (auto& c : cases) {
        // The new size has to be set before pointAt, which places the bubble within the bounds it
        // finds.
        root->setFrame({{0, 0}, c.superview});
        tip->pointAt({c.anchor, {0, 0}});
        // With a gap of 5, an anchor at (150, 500) would put the tip at (150, 495).
        EXPECT_EQ(tip->arrowTip(), (gfx::Point{c.anchor.x, c.anchor.y - gap}));
        EXPECT_NEAR(tip->frame().maxY(), c.anchor.y - gap, 1e-9) << "right above the anchor";
        EXPECT_GE(tip->frame().minX(), inset - 1e-9);
        EXPECT_LE(tip->frame().maxX(), c.superview.width - inset + 1e-9);
    }
    // Measured after the last case, where the root is 200 points wide instead of 390.
    EXPECT_GT(tip->frame().height(), shown.height()) << "more lines in less width";

    tip->removeFromSuperview();
    const gfx::Rect removed = tip->frame();
    // Without a superview there are no bounds to place the bubble in, so the call must leave the
    // frame alone.
    tip->pointAt({{50, 50}, {0, 0}});
    EXPECT_EQ(tip->frame(), removed) << "out of its superview it stays as it was";
}

TEST_F(TooltipTest, ATapDismissesItWithBothCallbacksAndAMissingFontFallsBack) {
    TooltipPreferences preferences;
    preferences.drawing.foregroundColor = gfx::Color::black();
    preferences.drawing.backgroundColor = gfx::Color::white();
    preferences.drawing.setFont("Futura-Medium", 13);
    preferences.drawing.arrowPosition = Arrow::bottom;
    TooltipPreferences::global() = preferences;
    EXPECT_EQ(preferences.drawing.font.pointSize(), 13);
    // Whether the named font exists depends on the machine, so the fallback is checked just where
    // it is missing. The size is 13 either way.
    if (!gfx::Font::named("Futura-Medium", 13)) {
        EXPECT_EQ(preferences.drawing.font, gfx::Font::systemFont(13));
    }

    // Held here for the whole test, because showAt takes the delegate as a weak pointer.
    auto listener = std::make_shared<Listener>();
    auto tip = showAt({195, 500}, TooltipPreferences::global(), listener);
    screen().advance(0.1);
    testsupport::screenshot(screen().window(), "tooltip-appearing");
    // A full duration on top of the 0.1 already passed, so the appearance has surely ended.
    screen().advance(preferences.animating.showDuration);
    testsupport::screenshot(screen().window(), "tooltip");
    // The tap is reported at once and the dismissal after its animation, without the test calling
    // dismiss.
    screen().tap(screen().centre(*tip));
    EXPECT_EQ(listener->events, std::vector<std::string>{"tapped"});
    screen().advance(preferences.animating.dismissDuration);
    EXPECT_EQ(listener->events, (std::vector<std::string>{"tapped", "dismissed"}));
    EXPECT_FALSE(tip->superview());

    // Later tests in the process would otherwise see these colours and this font. The checks above
    // are EXPECTs, which do not leave the test when they fail, so this line is still reached.
    TooltipPreferences::global() = TooltipPreferences();
}

} // namespace
