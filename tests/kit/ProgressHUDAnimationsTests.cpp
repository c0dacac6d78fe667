// What the heads-up display draws: the geometry, colours and timing of its activity animations
// on the 60 x 60 animation view, and the strokes of its animated icons on the 70 x 70 icon view.
#include "HudTest.h"

#include "platform/foundation/Clock.h"
#include "platform/ui/layers/AnimationGroup.h"
#include "platform/ui/layers/BasicAnimation.h"
#include "platform/ui/layers/KeyframeAnimation.h"
#include "platform/ui/layers/ShapeLayer.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace velmira {

using namespace ui;
using std::numbers::pi;

namespace {

// The largest float, widened to double. Repeat counts are compared with it exactly, so the largest
// double would not match.
constexpr double endless = std::numeric_limits<float>::max();

// The result is null both when the layer has no animation under this key and when that animation
// is of another type, so one check on the pointer covers both.
template <class T>
std::shared_ptr<const T> animationOf(const Layer& layer) {
    return std::dynamic_pointer_cast<const T>(layer.animation("animation"));
}

std::shared_ptr<ShapeLayer> shape(const std::shared_ptr<Layer>& layer) {
    return std::dynamic_pointer_cast<ShapeLayer>(layer);
}

// The frames come from divisions such as 60 / 9, while the expected values are written to three
// decimals, hence the tolerance.
void expectFrame(const Layer& layer, gfx::Rect expected) {
    gfx::Rect frame = layer.frame();
    EXPECT_NEAR(frame.minX(), expected.minX(), 1e-3);
    EXPECT_NEAR(frame.minY(), expected.minY(), 1e-3);
    EXPECT_NEAR(frame.width(), expected.width(), 1e-3);
    EXPECT_NEAR(frame.height(), expected.height(), 1e-3);
}

// The parameters are floats on purpose. 0.2f widened to double is not the double 0.2, and the
// comparison is exact, so double parameters would fail against control points that started out as
// floats.
void expectCurve(const MediaTimingFunction& curve, float x1, float y1, float x2, float y2) {
    EXPECT_EQ(curve.x1(), double(x1));
    EXPECT_EQ(curve.y1(), double(y1));
    EXPECT_EQ(curve.x2(), double(x2));
    EXPECT_EQ(curve.y2(), double(y2));
}

class HudAnimationsTest : public HudTest {
protected:
    // The base fixture has already stored the previous colour in its members by the time this body
    // runs, so its destructor can put that colour back.
    HudAnimationsTest() {
        ProgressHUD::setColorAnimation(gfx::Color::systemBlue());
        // A media clock away from 0, so begin times before "now" are visible.
        time.advance(10);
    }
    // The default matches the 60 x 60 animation view; the icon tests pass 70. The builders draw
    // into this plain view, so geometry can be checked without showing the display.
    std::shared_ptr<View> host(double size = 60) { return View::make({0, 0, size, size}); }
};

} // namespace

TEST_F(HudAnimationsTest, HorizontalCirclesPulseInARowWithStaggeredStarts) {
    auto view = host();
    hud().buildHorizontalCirclesPulse(*view);
    auto& layers = view->layer()->sublayers();
    ASSERT_EQ(layers.size(), 3u);
    // Three circles of 18 with two gaps of 3 fill the 60 points, giving steps of 21. Vertically
    // they are centred: (60 - 18) / 2 = 21.
    const double xs[] = {0, 21, 42};
    // The offsets are taken off the current time, so the first circle begins at 10 - 0.36 = 9.64
    // and is already under way when it appears, ahead of its neighbours.
    const double offsets[] = {0.36, 0.24, 0.12};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        expectFrame(*layers[i], {xs[i], 21, 18, 18});
        // The path is in the layer's own coordinates, so its centre is (9, 9) for every circle,
        // whatever the position in the row.
        EXPECT_EQ(shape(layers[i])->path(), gfx::BezierPath::arc({9, 9}, 9, 0, 2 * pi, false));
        EXPECT_EQ(shape(layers[i])->fillColor(), gfx::Color::systemBlue());
        auto pulse = animationOf<KeyframeAnimation>(*layers[i]);
        ASSERT_TRUE(pulse);
        EXPECT_EQ(pulse->keyPath, "transform.scale");
        EXPECT_EQ(pulse->keyTimes, (std::vector<double>{0, 0.5, 1}));
        EXPECT_EQ(pulse->values, (std::vector<Value>{1.0, 0.3, 1.0}));
        // Three key times make two segments, each with its own curve. The size is asserted because
        // the second curve is read by index next.
        ASSERT_EQ(pulse->timingFunctions.size(), 2u);
        expectCurve(pulse->timingFunctions[1], 0.2f, 0.68f, 0.18f, 1.08f);
        EXPECT_EQ(pulse->duration, 1.0);
        EXPECT_EQ(pulse->repeatCount, endless);
        EXPECT_FALSE(pulse->isRemovedOnCompletion);
        EXPECT_DOUBLE_EQ(pulse->beginTime, 10 - offsets[i]);
    }
    // Part-way into its cycle, the first circle is smaller than the last.
    double now = time.now();
    // At clock time 10 the first circle is 0.36 s into its cycle and the last 0.12 s. Both are
    // still shrinking towards the 0.3 reached at 0.5 s, so the one further along is the smaller.
    EXPECT_LT(TransformParts::of(layers[0]->presentation(now).transform).scaleX,
              TransformParts::of(layers[2]->presentation(now).transform).scaleX);
}

TEST_F(HudAnimationsTest, LineScalingBarsAreCapsulesAcrossTheView) {
    auto view = host();
    hud().buildLineScaling(*view);
    auto& layers = view->layer()->sublayers();
    ASSERT_EQ(layers.size(), 5u);
    // Five bars and four gaps share the width equally, which makes nine parts of 6.667. Each bar
    // starts two parts after the one before, so the second is at 13.333.
    double b = 60.0 / 9;
    const double xs[] = {0, 13.333, 26.667, 40, 53.333};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        expectFrame(*layers[i], {xs[i], 0, 6.667, 60});
        EXPECT_EQ(shape(layers[i])->path(), gfx::BezierPath::roundedRect({0, 0, b, 60}, b / 2)) << "a capsule";
        // A background would fill the layer's whole rectangle and hide the rounded ends of the
        // capsule.
        EXPECT_FALSE(layers[i]->backgroundColor());
        auto scaling = animationOf<KeyframeAnimation>(*layers[i]);
        EXPECT_EQ(scaling->keyPath, "transform.scale.y");
        EXPECT_EQ(scaling->values, (std::vector<Value>{1.0, 0.4, 1.0}));
        // The first bar begins at 10 - 0.5 = 9.5 and the last at 10 - 0.1 = 9.9, so the movement
        // runs from left to right.
        EXPECT_DOUBLE_EQ(scaling->beginTime, 10 - 0.1 * (5 - i));
    }
}

TEST_F(HudAnimationsTest, PulsesAndRipplesFillOrStrokeTheWholeView) {
    auto single = host();
    hud().buildSingleCirclePulse(*single);
    ASSERT_EQ(single->layer()->sublayers().size(), 1u);
    auto pulse = animationOf<AnimationGroup>(*single->layer()->sublayers()[0]);
    ASSERT_TRUE(pulse);
    EXPECT_EQ(pulse->animations.size(), 2u);
    EXPECT_EQ(pulse->timingFunction->x1(), MediaTimingFunction::named(MediaTimingFunction::Name::easeInEaseOut).x1());
    EXPECT_EQ(pulse->beginTime, 10) << "at once";

    auto several = host();
    hud().buildMultipleCirclePulse(*several);
    ASSERT_EQ(several->layer()->sublayers().size(), 3u);
    for (int i = 0; i < 3; ++i) {
        auto& layer = several->layer()->sublayers()[i];
        // The second and third circles begin at 10.3 and 10.6. Until then the layer's own opacity
        // is what shows, and anything above 0 would leave a solid circle standing there.
        EXPECT_EQ(layer->opacity(), 0) << "invisible until it starts";
        EXPECT_DOUBLE_EQ(animationOf<AnimationGroup>(*layer)->beginTime, 10 + 0.3 * i);
    }
    // At 10.5 the third circle still has 0.1 s to wait, while the first is half a second into its
    // pulse.
    EXPECT_EQ(several->layer()->sublayers()[2]->presentation(10.5).opacity, 0) << "not started yet";
    EXPECT_GT(several->layer()->sublayers()[0]->presentation(10.5).opacity, 0);

    auto ripples = host();
    hud().buildMultipleCircleScaleRipple(*ripples);
    ASSERT_EQ(ripples->layer()->sublayers().size(), 3u);
    for (int i = 0; i < 3; ++i) {
        auto layer = shape(ripples->layer()->sublayers()[i]);
        // The ripples are outlines: no fill, just a stroke 3 wide along a circle that spans the
        // whole view.
        EXPECT_FALSE(layer->fillColor());
        EXPECT_EQ(layer->strokeColor(), gfx::Color::systemBlue());
        EXPECT_EQ(layer->lineWidth(), 3);
        EXPECT_EQ(layer->path(), gfx::BezierPath::arc({30, 30}, 30, 0, 2 * pi, false));
        auto ripple = animationOf<AnimationGroup>(*layer);
        EXPECT_EQ(ripple->duration, 1.25);
        EXPECT_DOUBLE_EQ(ripple->beginTime, 10 + 0.2 * i);
        // The group's order matters here, because the scale is fetched as its first animation and
        // cast to the expected type.
        auto scale = std::dynamic_pointer_cast<KeyframeAnimation>(ripple->animations[0]);
        EXPECT_EQ(scale->values, (std::vector<Value>{0.0, 1.0}));
        // The last key time is 0.7 and not 1: full size is reached 0.7 x 1.25 = 0.875 s into the
        // ripple.
        EXPECT_EQ(scale->keyTimes, (std::vector<double>{0, 0.7}));
        expectCurve(*scale->timingFunction, 0.21f, 0.53f, 0.56f, 0.8f);
        EXPECT_EQ(scale->duration, 1.25);
    }
}

TEST_F(HudAnimationsTest, CircleSpinFadeDotsSitOnARing) {
    auto view = host();
    hud().buildCircleSpinFade(*view);
    auto& layers = view->layer()->sublayers();
    ASSERT_EQ(layers.size(), 8u);
    // The dot diameter for a 60-point view. The dots' centres then lie (60 - 13.714) / 2 = 23.143
    // from the middle, so the outer dots just touch the edges of the view.
    double d = 48 / 3.5;
    EXPECT_NEAR(d, 13.714, 1e-3);
    // Dot 0 is at the right: its centre is at 30 + 23.143 = 53.143, and taking off half a
    // diameter, 6.857, gives a left edge of 46.286. Dots 2 and 4 follow a quarter turn apart, at
    // the bottom and the left.
    expectFrame(*layers[0], {46.286, 23.143, d, d});
    expectFrame(*layers[2], {23.143, 46.286, d, d});
    expectFrame(*layers[4], {0, 23.143, d, d});
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        gfx::Point centre = layers[i]->frame().center();
        EXPECT_NEAR(std::hypot(centre.x - 30, centre.y - 30), 23.143, 1e-3);
        // The first dot begins at 10 - 0.84 = 9.16 and the last exactly at 10, so the fade travels
        // round the ring in index order.
        EXPECT_DOUBLE_EQ(animationOf<AnimationGroup>(*layers[i])->beginTime, 10 - 0.12 * (7 - i));
    }
    // Dot 2 lies below the centre: clockwise on screen.
    EXPECT_GT(layers[2]->frame().center().y, 30);
}

TEST_F(HudAnimationsTest, LineSpinFadeBarsTurnInTheirContainers) {
    auto view = host();
    hud().buildLineSpinFade(*view);
    auto& containers = view->layer()->sublayers();
    ASSERT_EQ(containers.size(), 8u);
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        // The eight containers are 45 degrees apart. With a side of 18 their origins range over 60
        // - 18 = 42 points, 21 either side of the middle; at angle 0 that gives (42, 21).
        double angle = i * pi / 4;
        auto& container = containers[i];
        expectFrame(*container, {21 * (std::cos(angle) + 1), 21 * (std::sin(angle) + 1), 18, 18});
        // The turn is applied to the sublayers, so the container's own frame stays upright and can
        // be compared directly. The added quarter turn points each bar along the radius: at angle
        // 0 the upright bar ends up lying flat.
        EXPECT_EQ(container->sublayerTransform(), gfx::AffineTransform::rotation(angle + pi / 2));
        ASSERT_EQ(container->sublayers().size(), 1u);
        // The bar is centred in its container, (18 - 9.6) / 2 = 4.2. Its frame is read in the
        // container's coordinates, so the rotation does not show in it.
        expectFrame(*container->sublayers()[0], {4.2, 0, 9.6, 18});
        auto fade = animationOf<KeyframeAnimation>(*container);
        ASSERT_TRUE(fade) << "the container fades";
        EXPECT_EQ(fade->keyPath, "opacity");
        EXPECT_EQ(fade->duration, 1.2);
        // The start times run from 10 - 0.96 = 9.04 for the first container to 9.88 for the last,
        // so even the last one is already fading when the view appears.
        EXPECT_DOUBLE_EQ(fade->beginTime, 10 - 0.12 * (8 - i));
    }
}

TEST_F(HudAnimationsTest, CircleRotateChaseDotsDifferByScaleAndCurve) {
    auto view = host();
    hud().buildCircleRotateChase(*view);
    auto& layers = view->layer()->sublayers();
    ASSERT_EQ(layers.size(), 5u);
    double d = 48 / 3.5;
    // Each pair of start and end scales adds up to 1.2: the first dot shrinks from 1 to 0.2, the
    // middle one keeps 0.6 and the last grows from 0.2 to 1.
    const double from[] = {1, 0.8, 0.6, 0.4, 0.2};
    const double to[] = {0.2, 0.4, 0.6, 0.8, 1.0};
    const double curveY[] = {0.15, 0.35, 0.55, 0.75, 0.95};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        // All five dots share one frame in the corner of the view; their position animation is
        // what carries them round the orbit.
        expectFrame(*layers[i], {0, 0, d, d});
        auto chase = animationOf<AnimationGroup>(*layers[i]);
        ASSERT_TRUE(chase);
        EXPECT_EQ(chase->beginTime, 10) << "all start together";
        EXPECT_EQ(chase->duration, 1.5);
        // The tolerance absorbs values such as 0.15 that a float cannot hold exactly. The 0.5
        // below is exact in both types, so it is compared directly.
        EXPECT_NEAR(chase->timingFunction->y1(), curveY[i], 1e-6);
        EXPECT_EQ(chase->timingFunction->x1(), 0.5);
        auto scale = std::dynamic_pointer_cast<BasicAnimation>(chase->animations[0]);
        EXPECT_NEAR(std::get<double>(scale->fromValue), from[i], 1e-6);
        EXPECT_NEAR(std::get<double>(scale->toValue), to[i], 1e-6);
        auto position = std::dynamic_pointer_cast<KeyframeAnimation>(chase->animations[1]);
        ASSERT_TRUE(position->path);
        // The orbit starts at the top and turns once.
        gfx::Point start = position->path->pointAtFraction(0);
        EXPECT_NEAR(start.x, 30, 1e-9);
        // With y growing downwards, the top of the orbit is the centre minus its radius: 30 -
        // 23.143 = 6.857. A quarter of the way along, the dot is at the far right, which makes the
        // turn clockwise.
        EXPECT_NEAR(start.y, 30 - (60 - d) / 2, 1e-9);
        EXPECT_NEAR(position->path->pointAtFraction(0.25).x, 30 + (60 - d) / 2, 1e-3) << "clockwise on screen";
    }
    // At the start every dot is at the top, each at its own size.
    gfx::Point top{30, 30 - (60 - d) / 2};
    // Time 10 is the moment the animation begins, so its progress is 0 and the second dot shows
    // its starting scale of 0.8.
    auto shown = layers[1]->presentation(10);
    EXPECT_NEAR(shown.position.x, top.x, 1e-6);
    EXPECT_NEAR(shown.position.y, top.y, 1e-6);
    EXPECT_NEAR(TransformParts::of(shown.transform).scaleX, 0.8, 1e-6);
}

TEST_F(HudAnimationsTest, CircleStrokeSpinGrowsEatsAndTurns) {
    auto view = host();
    hud().buildCircleStrokeSpin(*view);
    ASSERT_EQ(view->layer()->sublayers().size(), 1u);
    auto layer = shape(view->layer()->sublayers()[0]);
    // The arc covers a full turn but starts at the top, -pi / 2, so the stroke's start and end
    // fractions are measured from there.
    EXPECT_EQ(layer->path(), gfx::BezierPath::arc({30, 30}, 30, -pi / 2, 3 * pi / 2, true));
    EXPECT_EQ(layer->lineWidth(), 3);
    auto spin = animationOf<AnimationGroup>(*layer);
    ASSERT_TRUE(spin);
    EXPECT_EQ(spin->duration, 1.7);
    EXPECT_EQ(spin->repeatCount, Animation::infinity);
    EXPECT_EQ(spin->fillMode, FillMode::forwards);
    ASSERT_EQ(spin->animations.size(), 3u);
    auto rotation = std::dynamic_pointer_cast<BasicAnimation>(spin->animations[0]);
    EXPECT_EQ(rotation->keyPath, "transform.rotation");
    // The expected angle goes through float first, since 2 pi rounded to float differs from the
    // double and the comparison is exact.
    EXPECT_EQ(std::get<double>(rotation->byValue), double(float(2 * pi)));
    EXPECT_EQ(rotation->duration, 0) << "as long as the group";
    auto end = std::dynamic_pointer_cast<BasicAnimation>(spin->animations[1]);
    auto start = std::dynamic_pointer_cast<BasicAnimation>(spin->animations[2]);
    EXPECT_EQ(end->duration, 0.7);
    expectCurve(*end->timingFunction, 0.4f, 0.0f, 0.2f, 1.0f);
    EXPECT_EQ(start->duration, 1.2);
    // The start of the stroke waits 0.5 s and then takes 1.2 s, which adds up to the group's 1.7
    // s. It catches up with the end of the stroke just as the cycle closes.
    EXPECT_EQ(start->beginTime, 0.5);

    // Shown: the end has run ahead of the start 0.6 s in; the start catches up at 1.7 s.
    auto shown = layer->presentation(10.6);
    EXPECT_GT(shown.strokeEnd, 0.9);
    EXPECT_GT(shown.strokeStart, 0);
    EXPECT_LT(shown.strokeStart, 0.3);
    // The sample is taken just short of 11.7, because at 10 + 1.7 the repeating group starts its
    // next cycle with the stroke's start back at 0.
    EXPECT_NEAR(layer->presentation(11.6999).strokeStart, 1, 1e-3);
}

TEST_F(HudAnimationsTest, TheCheckMarkRunsThroughItsThreePoints) {
    auto view = host(70);
    hud().buildSucceedIcon(*view);
    ASSERT_EQ(view->layer()->sublayers().size(), 1u);
    auto stroke = shape(view->layer()->sublayers()[0]);
    std::vector<gfx::Point> points;
    for (auto& element : stroke->path()->elements())
        points.push_back(element.point);
    // The points are fixed fractions of the 70-point side: 0.15 and 0.5, then 0.5 and 0.8, then 1
    // and 0.25.
    EXPECT_EQ(points, (std::vector<gfx::Point>{{10.5, 35}, {35, 56}, {70, 17.5}}));
    EXPECT_EQ(stroke->lineWidth(), 9);
    EXPECT_EQ(stroke->lineCap(), gfx::LineCap::round);
    EXPECT_EQ(stroke->lineJoin(), gfx::LineJoin::round);
    EXPECT_EQ(stroke->strokeColor(), gfx::Color::systemBlue());
    EXPECT_EQ(stroke->fillColor(), gfx::Color::clear());
    EXPECT_EQ(stroke->strokeEnd(), 0) << "only its animation draws it";
    auto draw = animationOf<BasicAnimation>(*stroke);
    EXPECT_EQ(draw->keyPath, "strokeEnd");
    EXPECT_EQ(draw->duration, 0.25);
    // The layer's own strokeEnd is 0, so the finished mark stays visible only because the
    // animation holds its last value and is not removed on completion. Changing either would make
    // the icon vanish after 0.25 s.
    EXPECT_EQ(draw->fillMode, FillMode::forwards);
    EXPECT_FALSE(draw->isRemovedOnCompletion);

    // The cross and the plus: two strokes, on 70 x 70.
    auto cross = host(70);
    hud().buildFailedIcon(*cross);
    ASSERT_EQ(cross->layer()->sublayers().size(), 2u);
    // The cross's second stroke starts at the bottom left, 0.15 x 70 = 10.5 across and 0.85 x 70 =
    // 59.5 down. For the plus, the end of the second stroke is checked instead: centred, at 0.9 x
    // 70 = 63.
    EXPECT_EQ(shape(cross->layer()->sublayers()[1])->path()->elements()[0].point, (gfx::Point{10.5, 59.5}));
    auto plus = host(70);
    hud().buildAddedIcon(*plus);
    EXPECT_EQ(shape(plus->layer()->sublayers()[1])->path()->elements()[1].point, (gfx::Point{35, 63}));
}

TEST_F(HudAnimationsTest, IconsWaitForTheDisplayToFadeIn) {
    // Built while the display is still transparent: 0.25 s later; the second stroke 0.25 s after
    // the first either way.
    ProgressHUD::showFailureIcon();
    // Showing the icon only queues the work; the strokes exist once the queued items have run.
    settle();
    double first = time.now();
    auto strokes = hud().viewAnimatedIcon()->layer()->sublayers();
    ASSERT_EQ(strokes.size(), 2u);
    EXPECT_DOUBLE_EQ(animationOf<BasicAnimation>(*strokes[0])->beginTime, first + 0.25);
    EXPECT_DOUBLE_EQ(animationOf<BasicAnimation>(*strokes[1])->beginTime, first + 0.5);
    EXPECT_EQ(animationOf<BasicAnimation>(*strokes[0])->duration, 0.15);

    // Half a second is enough for the display to have faded in, so the second call builds its icon
    // without the 0.25 s wait.
    time.advance(0.5);
    ProgressHUD::showFailureIcon();
    settle();
    double second = time.now();
    strokes = hud().viewAnimatedIcon()->layer()->sublayers();
    // There are still two strokes, not four: showing the icon again replaces the old ones.
    ASSERT_EQ(strokes.size(), 2u);
    EXPECT_DOUBLE_EQ(animationOf<BasicAnimation>(*strokes[0])->beginTime, second);
    EXPECT_DOUBLE_EQ(animationOf<BasicAnimation>(*strokes[1])->beginTime, second + 0.25);

    // The stroke is invisible before it begins and stays drawn after it ends.
    auto& stroke = strokes[1];
    // This stroke begins at 0.25 s and lasts 0.15 s, so it ends at 0.4 s. The samples at 0.1 s and
    // 0.5 s lie on either side of that span.
    EXPECT_EQ(stroke->presentation(second + 0.1).strokeEnd, 0);
    EXPECT_EQ(stroke->presentation(second + 0.5).strokeEnd, 1);
}

} // namespace velmira
