// The processing screen's quality tip: when the window changes size it points at the quality bar
// where the bar now is, above the Start button and inside the window.
#include "RoadTest.h"

#include "platform/render/ScreenResize.h"
#include "screens/VLProcessViewController.h"

using namespace roadtest;

namespace {

class ProcessTipTest : public RoadTest {
protected:
    ~ProcessTipTest() override { render::resizeScreen({390, 844}); }
};

} // namespace

TEST_F(ProcessTipTest, TheQualityTipFollowsTheBarWhenTheWindowChangesSize) {
    launchMenu();
    auto process = std::static_pointer_cast<VLProcessViewController>(
        ui::Storyboard::named("Main")->instantiateViewController("process"));
    process->type = VLMenu::superResolution;
    process->scalerOption = ScalerOption::high;
    process->sourceImage = process->_croppedImage = photo(64, 48);
    navigation()->pushViewController(process, false);
    screen().advance(0.5);
    auto tip = process->adjustTip.lock();
    ASSERT_TRUE(tip) << "the tip shows on the first visit";
    const auto& positioning = tip->preferences().positioning;

    // Shorter, narrower than the bubble was, taller, and on its side.
    for (gfx::Size size : {gfx::Size{390, 600}, gfx::Size{220, 700}, gfx::Size{390, 1000}, gfx::Size{844, 390}}) {
        SCOPED_TRACE(testing::Message() << size.width << " x " << size.height);
        render::resizeScreen(size);
        screen().advance(0.1);
        const gfx::Rect anchor = process->adjustTipAnchor();
        EXPECT_NEAR(tip->arrowTip().x, anchor.midX(), 1e-9);
        EXPECT_NEAR(tip->arrowTip().y, anchor.minY() - positioning.anchorDistance, 1e-9);
        const gfx::Rect bubble = tip->frame();
        const gfx::Rect inside = process->view()->bounds().insetBy(positioning.bubbleInset, positioning.bubbleInset);
        EXPECT_GE(bubble.minX(), inside.minX() - 1e-9);
        EXPECT_LE(bubble.maxX(), inside.maxX() + 1e-9);
        EXPECT_GE(bubble.minY(), inside.minY() - 1e-9);
        EXPECT_LT(bubble.maxY(), process->processButton->frame().minY()) << "clear of the Start button";
    }
}
