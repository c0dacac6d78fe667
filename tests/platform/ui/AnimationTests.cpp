// Presentation values of layers at chosen media times: keyframes with per-segment curves, groups
// with late children, repeats, fill modes, removal on completion and view animations.
#include "UiTest.h"

#include "platform/ui/layers/AnimationGroup.h"
#include "platform/ui/layers/BasicAnimation.h"
#include "platform/ui/layers/KeyframeAnimation.h"
#include "platform/ui/layers/ShapeLayer.h"
#include "platform/ui/views/View.h"

#include <numbers>

using namespace ui;

namespace {

// Samples what layers show at chosen times, without waiting for them. An animation is added to a
// layer, and presentation(t) works out the layer's values at media time t while the model values
// stay as they were set. Where an ending, a report or a completion matters, the tests move the
// manual clock or run the pending work instead. That clock starts at 0, so the times in the tests
// can be read as absolute. The helper here reads the scale as a double and fails on any other
// type.
double scaleAt(const Layer& layer, double t) {
    return std::get<double>(*layer.presentation(t).value("transform.scale"));
}

// The second control point lies at 1.08, above 1, so this curve rises past its end value and then
// comes back to it.
const MediaTimingFunction F1(0.2, 0.68, 0.18, 1.08);
const MediaTimingFunction F3(0.4, 0.0, 0.2, 1.0);
const MediaTimingFunction linear = MediaTimingFunction::named(MediaTimingFunction::Name::linear);

class AnimationTest : public UiTest {};

} // namespace

TEST_F(AnimationTest, TimingCurvesMatchTheirControlPoints) {
    // Reference values from an independent bisection of the same cubics.
    EXPECT_NEAR(F1.evaluate(0.5), 0.9642617585797704, 1e-6);
    EXPECT_NEAR(F3.evaluate(0.5), 0.7755613111161977, 1e-6);
    EXPECT_NEAR(MediaTimingFunction::named(MediaTimingFunction::Name::easeIn).evaluate(0.5), 0.31535681257253945, 1e-6);
    // Looking a curve up by a string gives an optional, which is empty for an unknown name, as the
    // last check shows.
    EXPECT_NEAR(MediaTimingFunction::named("easeInEaseOut")->evaluate(0.25), 0.1291619310473198, 1e-6);
    EXPECT_DOUBLE_EQ(linear.evaluate(0.3), 0.3);
    EXPECT_FALSE(MediaTimingFunction::named("bouncy"));
}

TEST_F(AnimationTest, KeyframesFollowTheCurveOfTheirOwnSegment) {
    auto layer = ShapeLayer::make();
    auto pulse = KeyframeAnimation::make("transform.scale");
    pulse->values = {1.0, 0.3, 1.0};
    pulse->keyTimes = {0, 0.5, 1};
    // Three values make two segments, and each segment takes the function at its own index.
    pulse->timingFunctions = {F1, linear};
    pulse->duration = 1.0;
    pulse->beginTime = 10;
    layer->addAnimation(pulse, "animation");

    EXPECT_DOUBLE_EQ(scaleAt(*layer, 9.5), 1.0) << "before the begin time the model shows";
    // 10.25 is 0.25 s in, the middle of the segment from 0 to 0.5. The curve gives 0.964 there, so
    // the scale is 1 - 0.7 * 0.964, about 0.325.
    EXPECT_NEAR(scaleAt(*layer, 10.25), 1 - 0.7 * 0.9642617585797704, 1e-6) << "first segment, curve F1 at its middle";
    EXPECT_NEAR(scaleAt(*layer, 10.5), 0.3, 1e-9);
    // Halfway through the second segment, from 0.3 back to 1.0, a straight line gives 0.3 + 0.7 *
    // 0.5 = 0.65.
    EXPECT_NEAR(scaleAt(*layer, 10.75), 0.65, 1e-9) << "second segment is linear";
    EXPECT_DOUBLE_EQ(scaleAt(*layer, 11.5), 1.0) << "after the end (removed, no fill) the model shows";
}

TEST_F(AnimationTest, KeyframesHoldTheLastValueAfterTheLastKeyTime) {
    auto layer = Layer::make();
    auto ripple = KeyframeAnimation::make("transform.scale");
    ripple->values = {0.1, 1.0};
    ripple->keyTimes = {0, 0.7};
    ripple->duration = 1.0;
    layer->addAnimation(ripple);
    // 0.35 is half of the key time 0.7, so the value is 0.1 + 0.9 * 0.5 = 0.55. From 0.7 to the
    // end of the second the value stays 1.0.
    EXPECT_NEAR(scaleAt(*layer, 0.35), 0.55, 1e-9);
    EXPECT_NEAR(scaleAt(*layer, 0.85), 1.0, 1e-9);
}

TEST_F(AnimationTest, BeginTimeInThePastStartsPartWayIntoTheCycle) {
    auto layer = Layer::make();
    auto fade = BasicAnimation::make("opacity");
    fade->fromValue = 0.0;
    fade->toValue = 1.0;
    fade->duration = 1.0;
    // The count is so large that the animation does not run out within the test.
    fade->repeatCount = 3.4028235e38;
    fade->isRemovedOnCompletion = false;
    advance(5);
    // The clock stands at 5, so the animation began at 4.64 and is already 0.36 s into its first
    // cycle when it is added.
    fade->beginTime = foundation::Clock::now() - 0.36;
    layer->addAnimation(fade, "animation");
    EXPECT_NEAR(layer->presentation().opacity, 0.36, 1e-9);
    // The time 5.74 is 1.10 s after the begin time, which is 0.10 into the second cycle.
    EXPECT_NEAR(layer->presentation(5.0 + 0.64 + 0.1).opacity, 0.1, 1e-9) << "the next repetition has begun";
}

TEST_F(AnimationTest, GroupsRunChildrenOnTheGroupsTimeLineAndClipThem) {
    // A stroke that grows, and a late child that eats it from the start, repeated for ever.
    auto arc = ShapeLayer::make();
    auto end = BasicAnimation::make("strokeEnd");
    end->fromValue = 0.0, end->toValue = 1.0, end->duration = 0.7;
    auto start = BasicAnimation::make("strokeStart");
    // The begin time counts from the start of the group. The child runs from 0.5 for 1.2 s and so
    // ends with the group at 1.7.
    start->fromValue = 0.0, start->toValue = 1.0, start->duration = 1.2, start->beginTime = 0.5;
    auto spin = BasicAnimation::make("transform.rotation");
    spin->byValue = 2 * std::numbers::pi; // no duration: lasts as long as the group
    auto group = AnimationGroup::make();
    group->animations = {spin, end, start};
    group->duration = 1.7;
    group->repeatCount = Animation::infinity;
    group->isRemovedOnCompletion = false;
    group->fillMode = FillMode::forwards;
    group->beginTime = 2.0;
    arc->addAnimation(group, "animation");

    auto at = [&](double t) { return arc->presentation(t); };
    // Group time is 0.35, half of the stroke's 0.7 s.
    EXPECT_NEAR(at(2.35).strokeEnd, 0.5, 1e-9);
    EXPECT_DOUBLE_EQ(at(2.35).strokeStart, 0.0) << "the late child has not begun";
    EXPECT_NEAR(at(2.85).strokeEnd, 1.0, 1e-9) << "strokeEnd is over: the model value shows again";
    // Group time is 0.85, so the late child has run for 0.35 s of its 1.2 s, about 0.29.
    EXPECT_NEAR(at(2.85).strokeStart, 0.35 / 1.2, 1e-9);
    // 0.85 is half of the group's 1.7 s, a turn by pi, which reads back as -pi.
    EXPECT_NEAR(std::get<double>(*at(2.85).value("transform.rotation")),
                2 * std::numbers::pi * 0.85 / 1.7 - 2 * std::numbers::pi, 1e-6)
        << "the rotation (read back in -pi..pi) runs through the whole group";
    // The time is 5.45 s after the begin. Three repetitions take 5.1 s, which leaves 0.35 as in
    // the first check.
    EXPECT_NEAR(at(2.0 + 1.7 * 3 + 0.35).strokeEnd, 0.5, 1e-9) << "fourth repetition";

    // A child longer than its group is cut off at the group's end.
    auto layer = Layer::make();
    auto slow = BasicAnimation::make("opacity");
    slow->fromValue = 0.0, slow->toValue = 1.0, slow->duration = 2.0;
    auto shortGroup = AnimationGroup::make();
    shortGroup->animations = {slow};
    shortGroup->duration = 1.0;
    layer->addAnimation(shortGroup);
    // The child keeps its own 2 s and is not squeezed into the group: 0.5 s gives 0.25. It never
    // gets past the middle, because the group ends at 1 s and the model's 1.0 shows.
    EXPECT_NEAR(layer->presentation(0.5).opacity, 0.25, 1e-9);
    EXPECT_DOUBLE_EQ(layer->presentation(1.5).opacity, 1.0);
}

TEST_F(AnimationTest, RepeatCountsAndFillModes) {
    auto layer = Layer::make();
    // The model value 0.9 differs from the end values used below, so a result tells whether the
    // animation or the model was shown.
    layer->setOpacity(0.9);
    auto fade = BasicAnimation::make("opacity");
    fade->fromValue = 0.0, fade->toValue = 1.0, fade->duration = 1.0, fade->repeatCount = 2.5;
    fade->beginTime = 1.0;
    layer->addAnimation(fade, "fade");
    // 1.25 s after the begin is 0.25 into the second repetition, and 3.4 is 0.4 into the third. At
    // 3.6 the 2.5 s are used up.
    EXPECT_NEAR(layer->presentation(2.25).opacity, 0.25, 1e-9);
    EXPECT_NEAR(layer->presentation(3.4).opacity, 0.4, 1e-9);
    EXPECT_DOUBLE_EQ(layer->presentation(3.6).opacity, 0.9) << "2.5 repetitions are over";

    // Forwards without removal keeps the end value; with removal the model shows.
    auto keep = BasicAnimation::make("opacity");
    // Without a from value the animation starts at the model's 0.9, so its middle is 0.9 - 0.7 *
    // 0.5 = 0.55.
    keep->toValue = 0.2, keep->duration = 1.0, keep->beginTime = 1.0;
    keep->fillMode = FillMode::forwards;
    keep->isRemovedOnCompletion = false;
    // The same key replaces the animation added before, so just one of them acts on the opacity.
    layer->addAnimation(keep, "fade");
    EXPECT_NEAR(layer->presentation(1.5).opacity, 0.55, 1e-9) << "from the model value to 0.2";
    EXPECT_NEAR(layer->presentation(30).opacity, 0.2, 1e-9);
    keep->isRemovedOnCompletion = true;
    // It is added again after the flag has changed, so the test does not depend on whether the
    // layer keeps its own copy.
    layer->addAnimation(keep, "fade");
    EXPECT_DOUBLE_EQ(layer->presentation(30).opacity, 0.9);

    // Backwards holds the first value before a later begin.
    auto late = BasicAnimation::make("opacity");
    late->fromValue = 0.0, late->toValue = 1.0, late->duration = 1.0, late->beginTime = 5.0;
    late->fillMode = FillMode::backwards;
    layer->addAnimation(late, "fade");
    // One second before the begin the first value 0.0 already shows; without the fill mode it
    // would be the model's 0.9.
    EXPECT_DOUBLE_EQ(layer->presentation(4.0).opacity, 0.0);
}

TEST_F(AnimationTest, EndedAnimationsLeaveTheLayerAndReportOnTheRunLoop) {
    auto layer = Layer::make();
    std::vector<std::string> reports;
    auto make = [&](const std::string& name, double duration, bool removed) {
        auto a = BasicAnimation::make("opacity");
        a->fromValue = 0.0, a->toValue = 1.0, a->duration = duration;
        a->isRemovedOnCompletion = removed;
        // The name is captured by value because the handler runs long after this helper has
        // returned. The list is captured by reference and outlives the layer's use of it.
        a->didStop = [&reports, name](bool finished) {
            reports.push_back(name + (finished ? " finished" : " stopped"));
        };
        return a;
    };
    layer->addAnimation(make("short", 0.5, true), "a");
    layer->addAnimation(make("kept", 1.0, false), "b");
    layer->addAnimation(make("replaced", 1.0, true), "c");
    // The key "c" is taken, so the animation there is stopped early. Its report, with false,
    // arrives once the run loop turns.
    layer->addAnimation(make("replacement", 2.0, true), "c");
    runPending();
    EXPECT_EQ(reports, std::vector<std::string>{"replaced stopped"});

    advance(0.49);
    EXPECT_EQ(layer->animationKeys().size(), 3u);
    // The clock is now at 0.51, just past the 0.5 s of "short", so its key "a" is gone.
    advance(0.02);
    EXPECT_EQ(layer->animationKeys(), (std::vector<std::string>{"b", "c"}));
    // At 1.01 "kept" has ended and reports that it finished, but its key stays because it is not
    // removed on completion.
    advance(0.5);
    EXPECT_EQ(layer->animationKeys(), (std::vector<std::string>{"b", "c"})) << "not removed on completion";
    // At 2.01 the replacement's 2 s are over too.
    advance(1.0);
    EXPECT_EQ(layer->animationKeys(), (std::vector<std::string>{"b"}));
    EXPECT_EQ(reports, (std::vector<std::string>{"replaced stopped", "short finished", "kept finished",
                                                 "replacement finished"}));
}

TEST_F(AnimationTest, PositionFollowsAPathAtAnEvenSpeed) {
    auto dot = Layer::make();
    auto orbit = KeyframeAnimation::make("position");
    // One clockwise turn starting at the top.
    orbit->path = gfx::BezierPath::arc({30, 30}, 20, 3 * std::numbers::pi / 2, 7 * std::numbers::pi / 2, true);
    orbit->duration = 1.5;
    dot->addAnimation(orbit);
    auto near = [](gfx::Point a, gfx::Point b) { return std::hypot(a.x - b.x, a.y - b.y) < 0.05; };
    EXPECT_TRUE(near(dot->presentation(0).position, {30, 10}));
    EXPECT_TRUE(near(dot->presentation(0.375).position, {50, 30})) << "a quarter turn later it is at the right";
    EXPECT_TRUE(near(dot->presentation(0.75).position, {30, 50}));
}

TEST_F(AnimationTest, ViewAnimationsMoveFromWhatIsShownAndCompleteOnTheClock) {
    auto view = View::make({0, 0, 100, 100});
    view->setAlpha(0);
    view->setTransform(gfx::AffineTransform::scale(1.4, 1.4));
    std::vector<bool> completions;
    View::animate(
        0.15, 0, animationCurveEaseIn | animationAllowUserInteraction,
        [&] {
            view->setTransform(gfx::AffineTransform::scale(1 / 1.4, 1 / 1.4));
            view->setAlpha(1);
        },
        [&](bool finished) { completions.push_back(finished); });

    EXPECT_DOUBLE_EQ(view->alpha(), 1) << "the model changes at once";
    double eased = MediaTimingFunction::named(MediaTimingFunction::Name::easeIn).evaluate(0.5);
    // 0.075 is half of the 0.15 s, so the opacity, going from 0 to 1, equals the eased progress
    // itself.
    EXPECT_NEAR(view->layer()->presentation(0.075).opacity, eased, 1e-9);
    double scale = std::get<double>(*view->layer()->presentation(0.075).value("transform.scale"));
    // The scale goes from the 1.4 shown before the call to 1 / 1.4, with the same progress as the
    // opacity.
    EXPECT_NEAR(scale, 1.4 + (1 / 1.4 - 1.4) * eased, 1e-9);

    advance(0.14);
    EXPECT_TRUE(completions.empty());
    // The clock passes 0.15 here. The completion runs and the animations leave the layer in the
    // same step.
    advance(0.02);
    EXPECT_EQ(completions, std::vector<bool>{true});
    EXPECT_TRUE(view->layer()->animationKeys().empty());

    // A delayed animation shows the old value during its delay; an interrupted one reports false.
    View::animate(
        0.25, 0.5, 0, [&] { view->setBackgroundColor(gfx::Color::red()); },
        [&](bool finished) { completions.push_back(finished); });
    // 0.25 s lies within the delay of 0.5 s. The view had no colour before, which shows as alpha
    // 0.
    EXPECT_EQ(view->layer()->presentation(foundation::Clock::now() + 0.25).backgroundColor->a, 0.0);
    // A new animation of the same property replaces the waiting one, whose completion then gets
    // false.
    View::animate(0.25, [&] { view->setBackgroundColor(gfx::Color::blue()); });
    runPending();
    EXPECT_EQ(completions, (std::vector<bool>{true, false}));
}

TEST_F(AnimationTest, AViewAnimationWithoutChangesCompletesOnTheNextTurn) {
    bool done = false;
    // The duration of 1 s plays no part, since no property changed and there is nothing to wait
    // for. The completion still does not run inside the call itself.
    View::animate(
        1.0, [] {}, [&](bool finished) { done = finished; });
    EXPECT_FALSE(done);
    runPending();
    EXPECT_TRUE(done);
}
