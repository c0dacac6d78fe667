// The inspectable controls: their layer settings, the self-sizing tag label, the highlight
// animation, setting by name, and a rendered screen of all of them.
#include "support/PlatformTest.h"

#include "kit/BorderButton.h"
#include "kit/BorderLabel.h"
#include "kit/KitClasses.h"
#include "kit/TransparentToolbar.h"
#include "kit/VLHighlightButton.h"
#include "kit/VLRoundImageView.h"
#include "kit/VLRoundLabel.h"
#include "kit/VLRoundUIView.h"
#include "platform/render/LayerRenderer.h"
#include "platform/render/PngWriter.h"
#include "platform/ui/layers/AnimationScheduler.h"
#include "platform/ui/objects/ClassRegistry.h"
#include "platform/ui/views/SymbolImage.h"

#include <cstdlib>
#include <unistd.h>

namespace velmira {

namespace {

// The animation scheduler is shared by all tests, so it is reset on both sides: nothing left
// running by an earlier test gets in, and nothing started here gets out.
class InspectableControlsTest : public testsupport::PlatformTest {
protected:
    InspectableControlsTest() { ui::AnimationScheduler::shared().reset(); }
    ~InspectableControlsTest() override { ui::AnimationScheduler::shared().reset(); }
};

// Deactivated constraints are left out, so a label that has replaced its width constraint properly
// yields exactly one entry.
std::vector<std::shared_ptr<ui::LayoutConstraint>> activeWidthConstraints(const ui::View& view) {
    std::vector<std::shared_ptr<ui::LayoutConstraint>> list;
    for (auto& c : view.constraints())
        if (c->isActive() && c->firstAttribute() == ui::LayoutConstraint::Attribute::width)
            list.push_back(c);
    return list;
}

} // namespace

TEST_F(InspectableControlsTest, RoundLabelFitsItsWidthToItsTextWithOneConstraint) {
    auto label = VLRoundLabel::make({10, 20, 100, 24});
    EXPECT_EQ(label->frame().width(), 100) << "no text, nothing fitted";
    EXPECT_EQ(label->font(), gfx::Font::systemFont(10));
    EXPECT_EQ(label->layer()->cornerRadius(), 10);
    EXPECT_EQ(label->layer()->borderWidth(), 0.7);

    label->setText("New");
    double expected = label->measuredWidth("New");
    ui::Label scratch;
    // The comparison label needs the same 10-point font, or the two widths would not be
    // comparable. The round label asks for 20 points more than a plain label's fit.
    scratch.setFont(gfx::Font::systemFont(10));
    scratch.setText("New");
    EXPECT_EQ(expected, scratch.sizeThatFits({}).width + 20);
    // Fitting changes the width alone; origin and height stay at 10, 20 and 24.
    EXPECT_EQ(label->frame(), (gfx::Rect{10, 20, expected, 24}));
    // The returned list shares ownership, so the first constraint stays alive after the label has
    // replaced it and can still be asked whether it is active.
    auto first = activeWidthConstraints(*label);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0]->constant(), expected);

    label->setText("Much longer");
    auto second = activeWidthConstraints(*label);
    ASSERT_EQ(second.size(), 1u);
    // Shared pointers compare by identity: a new text makes a new constraint, rather than changing
    // the constant of the old one.
    EXPECT_NE(second[0], first[0]);
    EXPECT_FALSE(first[0]->isActive()) << "the old constraint is deactivated";
    EXPECT_EQ(second[0], label->calculatedWidthAnchor());
    EXPECT_GT(label->frame().width(), expected);

    gfx::Rect before = label->frame();
    // Clearing the text fits nothing. The frame and the very same constraint stay, so the label
    // does not collapse when its text goes away.
    label->setText(std::nullopt);
    EXPECT_EQ(label->frame(), before);
    EXPECT_EQ(activeWidthConstraints(*label), second);

    // The layout pass keeps the width the constraint asks for.
    auto parent = ui::View::make({0, 0, 300, 100});
    parent->addSubview(label);
    // The width of 5 deliberately contradicts the constraint, so the layout pass has something to
    // correct.
    label->setFrame({10, 20, 5, 24});
    parent->layoutIfNeeded();
    EXPECT_EQ(label->frame().width(), second[0]->constant());
}

TEST_F(InspectableControlsTest, RoundLabelCornerRadiusSwitchesClippingAndBorderColourMayBeAbsent) {
    auto label = VLRoundLabel::make();
    label->setCornerRadius(4);
    // Clipping follows the radius in both directions here, unlike VLRoundImageView below, where it
    // stays on after rounding is turned off.
    EXPECT_TRUE(label->clipsToBounds());
    label->setCornerRadius(0);
    EXPECT_FALSE(label->clipsToBounds());
    EXPECT_EQ(label->borderColor(), gfx::Color::lightGray());
    label->setBorderColor(std::nullopt);
    EXPECT_FALSE(label->borderColor());
    // Read by name, an absent colour comes back as a nil value and not as the light grey default.
    EXPECT_TRUE(ui::isNil(label->value("borderColor")));
}

TEST_F(InspectableControlsTest, RoundImageViewCorners) {
    auto view = VLRoundImageView::make({0, 0, 60, 40});
    view->setRound(true);
    EXPECT_EQ(view->layer()->cornerRadius(), 25) << "(60 + 40) x 0.25";
    EXPECT_TRUE(view->clipsToBounds());
    // An explicit radius replaces the computed 25 on the layer but does not clear the round
    // setting, which is why the frame change further down can bring 25 back.
    view->setRoundRaius(8);
    EXPECT_EQ(view->layer()->cornerRadius(), 8);
    view->setRoundRaius(0);
    EXPECT_EQ(view->layer()->cornerRadius(), 0) << "applied at once, 0 included";
    // The frame is the same as before: assigning it is enough to compute the radius again, with no
    // change of size needed.
    view->setFrame({0, 0, 60, 40});
    EXPECT_EQ(view->layer()->cornerRadius(), 25) << "the next frame change works it out again";
    view->setRound(false);
    EXPECT_EQ(view->layer()->cornerRadius(), 0);
    EXPECT_TRUE(view->clipsToBounds()) << "clipping is left as it was";

    // Rounding is off at this point, so the radius is computed when round is set by name on the
    // next line, from the new size: (100 + 20) x 0.25 = 30.
    view->setValue("frame", gfx::Rect{0, 0, 100, 20});
    view->setValue("round", true);
    EXPECT_EQ(view->layer()->cornerRadius(), 30);
    view->setValue("borderWidth", 2.0);
    EXPECT_EQ(view->layer()->borderWidth(), 2);
}

TEST_F(InspectableControlsTest, RoundViewCornerBits) {
    auto view = VLRoundUIView::make({0, 0, 50, 50});
    EXPECT_TRUE(view->cropTopLeftCorner() && view->cropTopRightCorner() && view->cropBottomLeftCorner()
                && view->cropBottomRightCorner());
    view->setCropTopLeftCorner(false);
    // The mask starts at 15, all four corners. Top left is bit 1, so clearing it leaves 15 - 1 =
    // 14; bottom left is bit 4, so clearing that one later leaves 15 - 4 = 11.
    EXPECT_EQ(view->layer()->maskedCorners(), 14u);
    view->setCropTopLeftCorner(true);
    EXPECT_EQ(view->layer()->maskedCorners(), 15u);
    view->setValue("cropBottomLeftCorner", false);
    EXPECT_EQ(view->layer()->maskedCorners(), 11u);
    // Clearing one bit must not disturb the other three; the getters confirm this for the corners
    // that were not touched.
    EXPECT_TRUE(view->cropTopRightCorner() && view->cropBottomRightCorner() && view->cropTopLeftCorner());
    view->setValue("cornerRadius", 12.0);
    EXPECT_EQ(view->layer()->cornerRadius(), 12);
}

TEST_F(InspectableControlsTest, HighlightButtonCornerRadiusAndAnimatedHighlight) {
    auto button = VLHighlightButton::make({0, 0, 120, 44});
    // A radius of -1 asks for half the current height, 44 / 2 = 22. It is worked out when set, so
    // the change to a height of 60 below does not turn it into 30.
    button->setCornerRadius(-1);
    EXPECT_EQ(button->layer()->cornerRadius(), 22);
    button->setFrame({0, 0, 120, 60});
    EXPECT_EQ(button->layer()->cornerRadius(), 22) << "a later height change keeps the radius";

    // Without a highlighted colour, pressing keeps the background.
    button->setNormalBackgroundColor(gfx::Color::white());
    button->setHighlighted(true);
    EXPECT_TRUE(button->layer()->animationKeys().empty());
    EXPECT_EQ(button->backgroundColor(), gfx::Color::white());
    // The button is released before it gets a highlighted colour, so the next press is a real
    // change that starts from white.
    button->setHighlighted(false);

    button->setHighlightedBackgroundColor(gfx::Color::blue());
    button->setHighlighted(true);
    // The layer's own colour changes at once while the shown colour follows over 0.25 s. The press
    // happens at clock time 0, so presentation(0.0) is the start of the animation and
    // presentation(0.25) its end.
    EXPECT_EQ(button->backgroundColor(), gfx::Color::blue());
    EXPECT_EQ(button->layer()->presentation(0.0).backgroundColor, gfx::Color::white());
    EXPECT_EQ(button->layer()->presentation(0.25).backgroundColor, gfx::Color::blue());
    auto midway = *button->layer()->presentation(0.125).backgroundColor;
    // From white to blue, red falls from 1 to 0. The wide bounds only require a colour in between
    // at the halfway point, without fixing the timing curve.
    EXPECT_GT(midway.r, 0.1);
    EXPECT_LT(midway.r, 0.9);
    // Advancing also moves the clock to 0.25, so the release below runs from 0.25 to 0.5, and
    // those are the times it is sampled at.
    advance(0.25);
    EXPECT_TRUE(button->layer()->animationKeys().empty()) << "done after 0.25 s";

    button->setHighlighted(false);
    EXPECT_EQ(button->backgroundColor(), gfx::Color::white());
    EXPECT_EQ(button->layer()->presentation(0.25).backgroundColor, gfx::Color::blue());
    EXPECT_EQ(button->layer()->presentation(0.5).backgroundColor, gfx::Color::white());

    // An empty value clears the colour. The button is not pressed, so the change to the normal
    // colour reaches the background immediately.
    button->setValue("normalBackgroundColor", ui::Value{});
    EXPECT_FALSE(button->backgroundColor()) << "none included";
}

TEST_F(InspectableControlsTest, BorderLabelShowsItsBorderFromTheNextDrawingPass) {
    auto label = BorderLabel::make({0, 0, 80, 30});
    label->setText("Tag");
    // This first pass uses up the drawing that is pending for the new label. The settings that
    // follow therefore come after a finished pass, and the width of 0 checked below shows that the
    // setter alone does not reach the layer.
    ui::Layer::prepareTree(*label->layer());
    label->setBorderWidth(2);
    label->setBorderColor(gfx::Color::red());
    label->setCornerRadius(6);
    EXPECT_EQ(label->layer()->borderWidth(), 0);
    // The label has already been drawn, so it is marked again for the next pass to copy border and
    // radius to the layer.
    label->setNeedsDisplay();
    ui::Layer::prepareTree(*label->layer());
    EXPECT_EQ(label->layer()->borderWidth(), 2);
    EXPECT_EQ(label->layer()->cornerRadius(), 6);
    EXPECT_TRUE(label->clipsToBounds());

    auto button = BorderButton::make({0, 0, 80, 30});
    button->setValue("borderWidth", 3.0);
    EXPECT_EQ(button->layer()->borderWidth(), 0);
    // The button has not been drawn before, and its first pass carries the width over; the test
    // makes no setNeedsDisplay call for it.
    ui::Layer::prepareTree(*button->layer());
    EXPECT_EQ(button->layer()->borderWidth(), 3);
}

TEST_F(InspectableControlsTest, TransparentToolbarDrawsNothingAndCannotBeDecoded) {
    auto toolbar = TransparentToolbar::make({0, 0, 100, 44});
    EXPECT_EQ(toolbar->backgroundColor(), gfx::Color::clear());
    auto bitmap = render::LayerRenderer::render(*toolbar->layer(), 1, 0);
    // Each pixel takes four bytes with alpha in the last, so an alpha of 0 everywhere means that
    // nothing was painted.
    for (int y = 0; y < bitmap->height(); ++y)
        for (int x = 0; x < bitmap->width(); ++x)
            ASSERT_EQ(bitmap->row(y)[4 * x + 3], 0);
    // Both create() calls below look classes up by name, so registration has to come first. The
    // death test runs its block in a child process, so the dup2 there leaves this process's output
    // alone.
    registerKitClasses();
    // The console writes to standard output; the death test reads standard error.
    EXPECT_DEATH(
        {
            ::dup2(2, 1);
            static_cast<void>(ui::ClassRegistry::shared().create("TransparentToolbar"));
        },
        "init\\(coder:\\) has not been implemented");
    // Another kit class can be created from the same registry, so the death above belongs to the
    // toolbar and not to a failed registration.
    EXPECT_TRUE(std::dynamic_pointer_cast<VLRoundLabel>(ui::ClassRegistry::shared().create("VLRoundLabel")));
}

// Set VELMIRA_SNAPSHOT_DIR to a folder to get the screen of controls to look at.
TEST_F(InspectableControlsTest, ScreenOfControls) {
    auto screen = ui::View::make({0, 0, 320, 360});
    screen->setBackgroundColor(gfx::Color::grey(0.96));

    auto tile = VLRoundUIView::make({20, 20, 130, 90});
    tile->setBackgroundColor(gfx::Color::rgb(0x3a, 0xab, 0xd2));
    tile->setCornerRadius(20);
    tile->setCropBottomRightCorner(false);
    screen->addSubview(tile);

    // The width is given as 0 because setting the text fits the label to it.
    auto tag = VLRoundLabel::make({170, 30, 0, 22});
    tag->setText("New tool");
    screen->addSubview(tag);

    auto bordered = BorderLabel::make({170, 70, 130, 36});
    bordered->setText("Bordered label");
    bordered->setTextAlignment(gfx::TextAlignment::center);
    bordered->setCornerRadius(8);
    bordered->setBorderWidth(2);
    bordered->setBorderColor(gfx::Color::systemBlue());
    screen->addSubview(bordered);

    auto button = BorderButton::make({20, 130, 130, 44});
    button->setTitle("Bordered");
    button->setTitleColor(gfx::Color::black());
    button->setCornerRadius(22);
    button->setBorderWidth(1.5);
    button->setBorderColor(gfx::Color::darkGray());
    screen->addSubview(button);

    auto highlight = VLHighlightButton::make({170, 130, 130, 44});
    highlight->setTitle("Pressed");
    highlight->setNormalBackgroundColor(gfx::Color::white());
    highlight->setHighlightedBackgroundColor(gfx::Color::rgb(0x3a, 0xab, 0xd2));
    highlight->setTitleColor(gfx::Color::black());
    // The frame already has its height of 44 here, so -1 resolves to a radius of 22 and gives the
    // button fully rounded ends.
    highlight->setCornerRadius(-1);
    screen->addSubview(highlight);
    highlight->setHighlighted(true);
    // The highlight takes 0.25 s, so after 0.3 s the rendering shows the final colour and no
    // mixture.
    advance(0.3);

    auto photo = VLRoundImageView::make({20, 200, 130, 130});
    photo->setBackgroundColor(gfx::Color::rgb(255, 204, 0));
    photo->setImage(ui::SymbolImage::systemImage("star.fill", {60, gfx::FontWeight::bold}));
    photo->setContentMode(ui::ContentMode::center);
    photo->setTintColor(gfx::Color::white());
    // The radius becomes (130 + 130) x 0.25 = 65, half the side, which makes the square view a
    // circle. The toolbar below gets the same shape from an explicit 65.
    photo->setRound(true);
    photo->setBorderWidth(3);
    photo->setBorderColor(gfx::Color::white());
    screen->addSubview(photo);

    auto toolbar = TransparentToolbar::make({170, 200, 130, 130});
    toolbar->setClipsToBounds(true);
    toolbar->layer()->setCornerRadius(65);
    toolbar->layer()->setBorderWidth(5);
    toolbar->layer()->setBorderColor(gfx::Color::rgb(0x3a, 0xab, 0xd2));
    auto icon = ui::ImageView::make({35, 35, 60, 60});
    icon->setImage(ui::SymbolImage::checkmarkImage()->withTintColor(gfx::Color::systemGreen()));
    icon->setContentMode(ui::ContentMode::scaleAspectFit);
    toolbar->addSubview(icon);
    screen->addSubview(toolbar);

    // At scale 2 the 320 x 360 points become 640 x 720 pixels, so the sample positions below are
    // doubled. The current clock time is passed so that the highlight is drawn as finished.
    auto bitmap = render::LayerRenderer::render(*screen->layer(), 2, foundation::Clock::now());
    ASSERT_TRUE(bitmap);
    // The pressed button shows its highlighted colour; the tile's square corner is filled.
    const uint8_t* pressed = bitmap->row(2 * 152) + 4 * (2 * 180);
    // The bytes lie in blue, green, red order, hence the reversed indices. Point (180, 152) is at
    // the button's mid-height, 10 points in from its left edge and clear of the centred title.
    EXPECT_EQ((std::vector<int>{pressed[2], pressed[1], pressed[0]}), (std::vector<int>{0x3a, 0xab, 0xd2}));
    // The tile ends at x = 20 + 130 = 150 and y = 20 + 90 = 110, so its last pixel at scale 2 is
    // column 299 of row 219.
    const uint8_t* corner = bitmap->row(2 * 110 - 1) + 4 * (2 * 150 - 1);
    EXPECT_EQ(corner[3], 255);
    if (const char* folder = std::getenv("VELMIRA_SNAPSHOT_DIR"))
        render::PngWriter::write(*bitmap, std::string(folder) + "/controls.png");
}

} // namespace velmira
