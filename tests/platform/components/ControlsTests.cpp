// The segmented control, the loading-animation button and the styled button: selection and its
// events, the loading state, the looks, and a screenshot of each.
#include "support/ScreenTest.h"
#include "support/Screenshot.h"

#include "platform/components/ComponentClasses.h"
#include "platform/components/LoadingButton.h"
#include "platform/components/SegmentedControl.h"
#include "platform/components/StyledButton.h"
#include "platform/ui/objects/ClassRegistry.h"

namespace {

using components::LoadingButton;
using components::SegmentedControl;
using components::StyledButton;

// Drives three controls through a simulated screen and checks the state they report against what
// they show. The first three tests build their controls in code, add them to the shared stage and
// call showStage before touching them. They then move time on with advance or settle, so that a
// state in the middle of an animation can be asserted and photographed. The last test creates the
// controls by name through the class registry and sets their properties by key, without a screen.
class ControlsTest : public testsupport::ScreenTest {
protected:
    // GoogleTest constructs a new fixture for each test, so a stage starts without the subviews of
    // the test before.
    std::shared_ptr<ui::View> stage = ui::View::make({0, 0, 390, 300});
    void showStage() {
        stage->setBackgroundColor(gfx::Color::rgb(28, 28, 30));
        screen().show(stage);
    }
};

TEST_F(ControlsTest, SegmentedControlSelectsByTapWithOneEventAndInCodeWithNone) {
    auto control = SegmentedControl::make({40, 40, 300, 36});
    control->setSegments(
        SegmentedControl::textSegments({"Low", "High"}, 1, gfx::Color::lightGray(), gfx::Color::white()));
    // Filling the control selects the first segment without being asked.
    EXPECT_EQ(control->selectedIndex(), 0);
    int events = 0;
    // Added after the segments are set, so the count starts with the taps below.
    control->addAction([&](ui::Control&) { ++events; }, ui::valueChanged);
    stage->addSubview(control);
    showStage();

    // Looks the label up again on each call, so a check holds even if the control has replaced its
    // labels. The cast gives null for a view of another type.
    auto label = [&](const std::string& text) { return std::dynamic_pointer_cast<ui::Label>(screen().view(text)); };
    EXPECT_EQ(label("Low")->textColor(), gfx::Color::white());
    EXPECT_EQ(label("High")->textColor(), gfx::Color::lightGray());

    screen().tap(*label("High"));
    EXPECT_EQ(control->selectedIndex(), 1);
    EXPECT_EQ(events, 1);
    EXPECT_EQ(label("High")->textColor(), gfx::Color::white());
    screen().tap(*label("High"));
    EXPECT_EQ(events, 1) << "the selected segment again is no change";
    // Lets the slide finish, so the picture shows the control at rest.
    screen().advance(SegmentedControl::slideDuration);
    testsupport::screenshot(screen().window(), "segmented-control");

    // 0 is a real change from 1, while 5 and -1 lie outside the two segments. After all three the
    // index must be 0 and the count still 1, the one from the tap.
    control->setSelectedIndex(0);
    control->setSelectedIndex(5);
    control->setSelectedIndex(-1);
    EXPECT_EQ(control->selectedIndex(), 0);
    EXPECT_EQ(events, 1) << "selecting in code sends nothing";

    // With no segments there is no valid index, so the selection becomes -1 and not 0.
    control->setSegments({});
    EXPECT_EQ(control->selectedIndex(), -1);
}

TEST_F(ControlsTest, LoadingButtonShowsItsAnimationInPlaceOfTheTitleUntilStopped) {
    auto spinner = LoadingButton::make({40, 40, 300, 50});
    auto arc = LoadingButton::make({40, 110, 300, 50});
    auto idle = LoadingButton::make({40, 180, 300, 50});
    // The list holds copies of the shared pointers, which still refer to the same three buttons.
    for (auto& button : {spinner, arc, idle}) {
        button->setTitle("Process");
        button->setBackgroundColor(gfx::Color::rgb(58, 171, 210));
        button->layer()->setCornerRadius(12);
        stage->addSubview(button);
    }
    // Has to come before startAnimation: the same call during the run below leaves the style as it
    // was.
    arc->setIndicatorStyle(LoadingButton::IndicatorStyle::arc);
    showStage();

    spinner->startAnimation();
    arc->startAnimation();
    // A second start during a run must do no harm, and one stop has to be enough to end it.
    spinner->startAnimation();
    arc->setIndicatorStyle(LoadingButton::IndicatorStyle::spinner);
    EXPECT_EQ(arc->indicatorStyle(), LoadingButton::IndicatorStyle::arc) << "set once, before a run";
    screen().advance(0.3);
    EXPECT_TRUE(spinner->isAnimating());
    EXPECT_TRUE(spinner->titleLabel()->isHidden());
    EXPECT_FALSE(idle->titleLabel()->isHidden());
    // All three buttons carry the same title and the idle one was added last, so finding its label
    // shows that the lookup passed over two hidden ones.
    EXPECT_EQ(screen().view("Process"), idle->titleLabel()) << "the animating buttons show no title";
    // Loading hides the title but does not disable the button.
    EXPECT_TRUE(spinner->isEnabled());
    testsupport::screenshot(screen().window(), "loading-button");

    spinner->stopAnimation();
    spinner->stopAnimation();
    // The title and the flag are checked once the stop has run its course.
    screen().settle();
    EXPECT_FALSE(spinner->isAnimating());
    EXPECT_FALSE(spinner->titleLabel()->isHidden());
}

TEST_F(ControlsTest, StyledButtonIsRoundedAndDimsWhilePressed) {
    auto back = StyledButton::make({40, 40, 140, 44});
    back->setTitle("Back");
    auto crop = StyledButton::make({200, 40, 140, 44});
    crop->setTitle("Crop");
    // A negative radius asks for half the height: 44 / 2 = 22. The other button sets none and
    // keeps the default of 10.
    crop->setCornerRadius(-1);
    crop->setBorderColor(gfx::Color::white());
    crop->setBorderWidth(1);
    stage->addSubview(back);
    stage->addSubview(crop);
    showStage();
    EXPECT_EQ(crop->layer()->cornerRadius(), 22) << "a capsule";
    EXPECT_EQ(back->layer()->cornerRadius(), 10);

    // The finger stays down until release, so the dimmed look can be checked and photographed.
    screen().press(screen().centre(*back));
    EXPECT_EQ(back->backgroundColor()->a, StyledButton::highlightedAlpha);
    testsupport::screenshot(screen().window(), "styled-buttons");
    screen().release();
    EXPECT_EQ(back->backgroundColor()->a, 1);
}

TEST_F(ControlsTest, SceneFilesMakeTheControlsByNameAndSetTheirProperties) {
    // Comes first because create finds the classes by the names registered here.
    components::registerComponentClasses();
    auto control = std::dynamic_pointer_cast<SegmentedControl>(ui::ClassRegistry::shared().create("SegmentedControl"));
    ASSERT_TRUE(control);
    control->setValue("indicatorColor", gfx::Color::red());
    EXPECT_EQ(control->indicatorColor(), gfx::Color::red());
    auto loading = std::dynamic_pointer_cast<LoadingButton>(ui::ClassRegistry::shared().create("LoadingButton"));
    ASSERT_TRUE(loading);
    // An enum property is given as text in a scene file, so the key takes the name of the style.
    loading->setValue("indicatorStyle", std::string("arc"));
    EXPECT_EQ(loading->indicatorStyle(), LoadingButton::IndicatorStyle::arc);
    auto styled = std::dynamic_pointer_cast<StyledButton>(ui::ClassRegistry::shared().create("StyledButton"));
    ASSERT_TRUE(styled);
    styled->setValue("cornerRadius", 4.0);
    EXPECT_EQ(styled->cornerRadius(), 4);
}

} // namespace
