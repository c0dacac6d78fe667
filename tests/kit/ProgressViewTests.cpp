// The progress ring: its layout, the percentage text and the arc's animation from the value
// given last, alone and inside the heads-up display.
#include "HudTest.h"

#include "platform/ui/layers/BasicAnimation.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace velmira {

using namespace ui;
using std::numbers::pi;

namespace {

std::shared_ptr<const BasicAnimation> arcAnimation(const ProgressView& view) {
    return std::dynamic_pointer_cast<const BasicAnimation>(view.layerProgress->animation("animation"));
}

} // namespace

TEST_F(HudTest, ProgressTextIsTheTruncatedPercentage) {
    const std::pair<double, const char*> table[] = {
        {0.5, "50%"},
        {0.999, "99%"},
        {0.256, "25%"},
        {1.5, "150%"},
        {-0.004, "0%"},
        {-0.5, "-50%"},
        {0, "0%"},
        // Values whose percentage is no integer: shown without stopping the program.
        {std::nan(""), "0%"},
        {std::numeric_limits<double>::infinity(), "9223372036854775807%"},
        {-1e300, "-9223372036854775808%"},
    };
    for (auto [value, text] : table)
        EXPECT_EQ(ProgressView::percentageText(value), text) << value;
}

TEST_F(HudTest, TheRingIsLaidOutAgainOnEveryDrawingPass) {
    auto view = ProgressView::make({0, 0, 70, 70});
    EXPECT_EQ(view->color, gfx::Color::systemBackground());
    EXPECT_EQ(view->progress, 0);
    view->color = gfx::Color::systemBlue();
    view->setProgress(0.4, 0.2);
    view->layoutRing();
    view->layoutRing();

    // Ring radius 35, arc radius 30: the arc's outer edge meets the ring's inner edge.
    auto& layers = view->layer()->sublayers();
    ASSERT_EQ(layers.size(), 3u) << "ring, arc and label, once each";
    EXPECT_EQ(layers[0], view->layerCircle);
    EXPECT_EQ(layers[1], view->layerProgress);
    EXPECT_EQ(view->subviews(), (std::vector<std::shared_ptr<View>>{view->labelPercentage}));
    EXPECT_EQ(view->layerCircle->path(), gfx::BezierPath::arc({35, 35}, 35, -pi / 2, 3 * pi / 2, true));
    EXPECT_EQ(view->layerProgress->path(), gfx::BezierPath::arc({35, 35}, 30, -pi / 2, 3 * pi / 2, true));
    EXPECT_EQ(view->layerCircle->lineWidth(), 3);
    EXPECT_EQ(view->layerProgress->lineWidth(), 7);
    EXPECT_EQ(view->layerProgress->strokeColor(), gfx::Color::systemBlue());
    EXPECT_EQ(view->layerProgress->strokeEnd(), 0) << "only the animation shows the arc";
    EXPECT_EQ(view->labelPercentage->frame(), view->bounds());
    EXPECT_EQ(view->labelPercentage->textColor(), gfx::Color::systemBlue());
    EXPECT_EQ(view->labelPercentage->textAlignment(), gfx::TextAlignment::center);
    EXPECT_EQ(view->layerProgress->animationKeys().size(), 1u) << "drawing adds no animation";
    EXPECT_EQ(view->layerProgress->presentation(time.now() + 0.2).strokeEnd, 0.4);
}

TEST_F(HudTest, TheRingAnimatesFromTheStoredValue) {
    ProgressHUD::setColorProgress(gfx::Color::systemGreen());
    ProgressHUD::showProgress(0.5);
    settle();
    auto ring = hud().viewProgress();
    ASSERT_TRUE(ring);
    EXPECT_EQ(ring->frame(), (gfx::Rect{25, 25, 70, 70}));
    EXPECT_EQ(ring->color, gfx::Color::systemGreen());
    EXPECT_EQ(ring->labelPercentage->text(), "50%");
    auto arc = arcAnimation(*ring);
    ASSERT_TRUE(arc);
    EXPECT_EQ(std::get<double>(arc->fromValue), 0);
    EXPECT_EQ(std::get<double>(arc->toValue), 0.5);
    EXPECT_EQ(arc->duration, 0.2);
    EXPECT_EQ(arc->fillMode, FillMode::both);
    EXPECT_FALSE(arc->isRemovedOnCompletion);
    EXPECT_FALSE(hud().timer()) << "progress stays until dismissed";
    ProgressHUD::setColorProgress(gfx::Color::lightGray());

    // 0.3 then 0.6 at once: the second starts from 0.3 whatever the arc showed.
    ProgressHUD::showProgress(0.3);
    ProgressHUD::showProgress("Almost", 0.6);
    settle();
    EXPECT_EQ(hud().viewProgress(), ring);
    EXPECT_EQ(std::get<double>(arcAnimation(*ring)->fromValue), 0.3);
    EXPECT_EQ(hud().labelStatus()->text(), "Almost");
    EXPECT_EQ(ring->center(), (gfx::Point{hud().toolbarHUD()->bounds().width() / 2, 55}));

    // An icon in between takes the ring off the screen but keeps it and its value.
    ProgressHUD::showProgress(0.8);
    ProgressHUD::showSuccessIcon();
    settle();
    EXPECT_EQ(ring->superview(), nullptr);
    ProgressHUD::showProgress(0.1);
    settle();
    EXPECT_EQ(hud().viewProgress(), ring);
    EXPECT_EQ(ring->superview(), hud().toolbarHUD());
    EXPECT_EQ(std::get<double>(arcAnimation(*ring)->fromValue), 0.8);
    EXPECT_EQ(std::get<double>(arcAnimation(*ring)->toValue), 0.1);

    // After a dismissal a new ring starts from 0.
    ProgressHUD::dismiss();
    screen().advance(0.2);
    ProgressHUD::showProgress(0.1);
    settle();
    ASSERT_TRUE(hud().viewProgress());
    EXPECT_NE(hud().viewProgress(), ring);
    EXPECT_EQ(std::get<double>(arcAnimation(*hud().viewProgress())->fromValue), 0);

    // A value without a sensible percentage is shown, not fatal.
    ProgressHUD::showProgress(std::nan(""));
    settle();
    EXPECT_EQ(hud().viewProgress()->labelPercentage->text(), "0%");
}

} // namespace velmira
