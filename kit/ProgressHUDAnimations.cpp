// What the heads-up display draws: its ten layer animations and its three animated icons. Each
// builder reads the media clock once, makes its layers in index order, gives each its animation
// under "animation" and adds it to the host. Where layers start part-way into their cycle (or
// later), one animation serves them all with a begin time set per layer: a layer keeps a copy.
#include "kit/ProgressHUD.h"

#include "platform/foundation/Clock.h"
#include "platform/ui/layers/AnimationGroup.h"
#include "platform/ui/layers/BasicAnimation.h"
#include "platform/ui/layers/KeyframeAnimation.h"
#include "platform/ui/layers/ShapeLayer.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace velmira {

using std::numbers::pi;
using ui::AnimationGroup;
using ui::BasicAnimation;
using ui::KeyframeAnimation;
using ui::MediaTimingFunction;
using ui::ShapeLayer;

namespace {

// "Loop without end": the largest finite 32-bit float.
constexpr double endless = std::numeric_limits<float>::max();

// Timing curves by their control points, as 32-bit floats.
MediaTimingFunction curve(float x1, float y1, float x2, float y2) { return {x1, y1, x2, y2}; }
// The second control value, 1.08, lies above 1, so a change runs slightly past its target and
// settles back: a scale going from 1 to 0.3 first dips just below 0.3.
const MediaTimingFunction F1 = curve(0.2f, 0.68f, 0.18f, 1.08f);
const MediaTimingFunction F2 = curve(0.21f, 0.53f, 0.56f, 0.8f);
const MediaTimingFunction F3 = curve(0.4f, 0.0f, 0.2f, 1.0f);
const MediaTimingFunction easeInEaseOut = MediaTimingFunction::named(MediaTimingFunction::Name::easeInEaseOut);
const MediaTimingFunction linear = MediaTimingFunction::named(MediaTimingFunction::Name::linear);

gfx::BezierPath circle(gfx::Point centre, double radius) {
    return gfx::BezierPath::arc(centre, radius, 0, 2 * pi, false);
}

// Key times are fractions of the duration and pair one to one with the values. Curves apply per
// segment, so three values take two; an empty list leaves the segments evenly paced.
std::shared_ptr<KeyframeAnimation> keyframes(std::string keyPath, std::vector<double> keyTimes,
                                             std::vector<double> values, std::vector<MediaTimingFunction> curves,
                                             double duration) {
    auto animation = KeyframeAnimation::make(std::move(keyPath));
    animation->keyTimes = std::move(keyTimes);
    for (double v : values)
        animation->values.emplace_back(v);
    animation->timingFunctions = std::move(curves);
    animation->duration = duration;
    return animation;
}

std::shared_ptr<BasicAnimation> basic(std::string keyPath, double from, double to, double duration) {
    auto animation = BasicAnimation::make(std::move(keyPath));
    animation->fromValue = from;
    animation->toValue = to;
    animation->duration = duration;
    return animation;
}

// The group's duration bounds its children: a longer one is cut off, not squeezed. A curve given
// here bends the time of all children together.
std::shared_ptr<AnimationGroup> group(std::vector<std::shared_ptr<ui::Animation>> animations, double duration,
                                      std::optional<MediaTimingFunction> timing = std::nullopt) {
    auto animation = AnimationGroup::make();
    animation->animations = std::move(animations);
    animation->duration = duration;
    animation->timingFunction = timing;
    return animation;
}

void loopForever(ui::Animation& animation) {
    animation.repeatCount = endless;
    animation.isRemovedOnCompletion = false;
}

// The frame places the layer in its host, while the path is in the layer's own coordinates,
// whatever the frame's origin.
std::shared_ptr<ShapeLayer> filledShape(const gfx::Rect& frame, const gfx::BezierPath& path, const gfx::Color& color) {
    auto layer = ShapeLayer::make();
    layer->setFrame(frame);
    layer->setPath(path);
    layer->setFillColor(color);
    layer->setBackgroundColor(std::nullopt);
    return layer;
}

// Takes the frame's centre as the path's centre, which fits only a frame at the origin; both
// callers pass one. The stroke straddles the path and so reaches 1.5 beyond the frame.
std::shared_ptr<ShapeLayer> ring(const gfx::Rect& frame, const gfx::Color& color) {
    auto layer = ShapeLayer::make();
    layer->setFrame(frame);
    layer->setPath(circle(frame.center(), frame.width() / 2));
    layer->setBackgroundColor(std::nullopt);
    layer->setFillColor(std::nullopt);
    layer->setStrokeColor(color);
    layer->setLineWidth(3);
    return layer;
}

} // namespace

void ProgressHUD::buildHorizontalCirclesPulse(ui::View& view) {
    double now = foundation::Clock::now();
    double W = view.frame().width(), H = view.frame().height();
    // Three circles and two gaps of 3 fill the width: at W = 60, d is 18 and the circles start at
    // 0, 21 and 42.
    double d = (W - 6) / 3;
    auto pulse = keyframes("transform.scale", {0, 0.5, 1}, {1, 0.3, 1}, {F1, F1}, 1.0);
    loopForever(*pulse);
    const double offsets[] = {0.36, 0.24, 0.12};
    for (int i = 0; i < 3; ++i) {
        auto layer = filledShape({(d + 3) * i, (H - d) / 2, d, d}, circle({d / 2, d / 2}, d / 2), colorAnimation_);
        // A begin time in the past starts the layer part-way into its cycle. Each circle runs 0.12
        // s behind the one to its left, so the pulse travels to the right.
        pulse->beginTime = now - offsets[i];
        layer->addAnimation(pulse, "animation");
        view.layer()->addSublayer(layer);
    }
}

void ProgressHUD::buildLineScaling(ui::View& view) {
    double now = foundation::Clock::now();
    double W = view.frame().width(), H = view.frame().height();
    // Five bars and four gaps of equal width make nine parts: at W = 60 a bar is about 6.67 wide.
    double b = W / 9;
    // The corner radius is cut to half the bar's width: a capsule.
    auto bar = gfx::BezierPath::roundedRect({0, 0, b, H}, W / 2);
    auto scaling = keyframes("transform.scale.y", {0, 0.5, 1}, {1, 0.4, 1}, {F1, F1}, 1.0);
    loopForever(*scaling);
    // The first bar starts half a cycle in, at its shortest (24 of 60), and each later bar lags
    // the one before by 0.1 s.
    const double offsets[] = {0.5, 0.4, 0.3, 0.2, 0.1};
    for (int i = 0; i < 5; ++i) {
        auto layer = filledShape({2 * b * i, 0, b, H}, bar, colorAnimation_);
        scaling->beginTime = now - offsets[i];
        layer->addAnimation(scaling, "animation");
        view.layer()->addSublayer(layer);
    }
}

void ProgressHUD::buildSingleCirclePulse(ui::View& view) {
    double W = view.frame().width(), H = view.frame().height();
    auto layer = filledShape({0, 0, W, H}, circle({W / 2, H / 2}, W / 2), colorAnimation_);
    // The curve on the group keeps growth and fading in step. The circle ends invisible, which
    // hides the jump back to size 0 when the loop restarts.
    auto pulse = group({basic("transform.scale", 0, 1, 1.0), basic("opacity", 1, 0, 1.0)}, 1.0, easeInEaseOut);
    loopForever(*pulse);
    layer->addAnimation(pulse, "animation");
    view.layer()->addSublayer(layer);
}

void ProgressHUD::buildMultipleCirclePulse(ui::View& view) {
    double now = foundation::Clock::now();
    double W = view.frame().width(), H = view.frame().height();
    // Opacity rises within the first 0.05 s, while the circle is still tiny, and is back at 0 when
    // the scale jumps from 1 to 0.
    auto pulse = group({basic("transform.scale", 0, 1, 1.0), keyframes("opacity", {0, 0.05, 1}, {0, 1, 0}, {}, 1.0)},
                       1.0, linear);
    loopForever(*pulse);
    const double delays[] = {0, 0.3, 0.6};
    for (int i = 0; i < 3; ++i) {
        auto layer = filledShape({0, 0, W, H}, circle({W / 2, H / 2}, W / 2), colorAnimation_);
        // Invisible until its animation starts.
        layer->setOpacity(0);
        pulse->beginTime = now + delays[i];
        layer->addAnimation(pulse, "animation");
        view.layer()->addSublayer(layer);
    }
}

void ProgressHUD::buildSingleCircleScaleRipple(ui::View& view) {
    double W = view.frame().width(), H = view.frame().height();
    auto layer = ring({0, 0, W, H}, colorAnimation_);
    auto scale = keyframes("transform.scale", {0, 0.7}, {0.1, 1}, {}, 1.0);
    // This curve paces the whole scale animation, while the opacity has one curve per segment.
    // Growth is over before the cycle ends, leaving the rest to the opacity's last drop from 0.7
    // to 0.
    scale->timingFunction = F2;
    auto ripple = group({scale, keyframes("opacity", {0, 0.7, 1}, {1, 0.7, 0}, {F2, F2}, 1.0)}, 1.0);
    loopForever(*ripple);
    layer->addAnimation(ripple, "animation");
    view.layer()->addSublayer(layer);
}

void ProgressHUD::buildMultipleCircleScaleRipple(ui::View& view) {
    double now = foundation::Clock::now();
    double W = view.frame().width(), H = view.frame().height();
    auto scale = keyframes("transform.scale", {0, 0.7}, {0, 1}, {}, 1.25);
    scale->timingFunction = F2;
    // Scale, opacity and group share the 1.25 s; lengthening a child alone would cut it short.
    auto ripple = group({scale, keyframes("opacity", {0, 0.7, 1}, {1, 0.7, 0}, {F2, F2}, 1.25)}, 1.25);
    loopForever(*ripple);
    const double delays[] = {0, 0.2, 0.4};
    for (int i = 0; i < 3; ++i) {
        auto layer = ring({0, 0, W, H}, colorAnimation_);
        ripple->beginTime = now + delays[i];
        layer->addAnimation(ripple, "animation");
        view.layer()->addSublayer(layer);
    }
}

void ProgressHUD::buildCircleSpinFade(ui::View& view) {
    double now = foundation::Clock::now();
    double W = view.frame().width();
    // At W = 60 a dot is about 13.71 across and R, the radius of the circle of dot centres, about
    // 23.14. Only the width is used, so the host has to be square.
    double d = (W - 12) / 3.5;
    double R = (W - d) / 2;
    auto fade = group({keyframes("transform.scale", {0, 0.5, 1}, {1, 0.4, 1}, {}, 1.0),
                       keyframes("opacity", {0, 0.5, 1}, {1, 0.3, 1}, {}, 1.0)},
                      1.0, linear);
    loopForever(*fade);
    const double offsets[] = {0.84, 0.72, 0.6, 0.48, 0.36, 0.24, 0.12, 0};
    for (int i = 0; i < 8; ++i) {
        // Dot 0 at the right, the others following clockwise.
        double angle = i * pi / 4;
        // R * (cos + 1) gives the frame's corner, not its centre, and runs from 0 to W - d. Dot 0
        // starts at x = 46.29, which puts its right edge at 60.
        auto layer = filledShape({R * (std::cos(angle) + 1), R * (std::sin(angle) + 1), d, d},
                                 circle({d / 2, d / 2}, d / 2), colorAnimation_);
        fade->beginTime = now - offsets[i];
        layer->addAnimation(fade, "animation");
        view.layer()->addSublayer(layer);
    }
}

void ProgressHUD::buildLineSpinFade(ui::View& view) {
    double now = foundation::Clock::now();
    double W = view.frame().width(), H = view.frame().height();
    double bw = (W - 12) / 5;
    double bh = (H - 6) / 3;
    // In a 60 x 60 host a bar is 9.6 by 18. Its container is a square of the longer side, so the
    // bar turns about the container's centre and keeps its place on the circle of radius 21.
    double s = std::max(bw, bh);
    double R = W / 2 - s / 2;
    auto bar = gfx::BezierPath::roundedRect({0, 0, bw, bh}, bw / 2);
    auto fade = keyframes("opacity", {0, 0.5, 1}, {1, 0.3, 1}, {easeInEaseOut, easeInEaseOut}, 1.2);
    loopForever(*fade);
    const double offsets[] = {0.96, 0.84, 0.72, 0.6, 0.48, 0.36, 0.24, 0.12};
    for (int i = 0; i < 8; ++i) {
        double angle = i * pi / 4;
        auto container = ui::Layer::make();
        container->setFrame({R * (std::cos(angle) + 1), R * (std::sin(angle) + 1), s, s});
        // Turns the bar to point away from the centre.
        container->setSublayerTransform(gfx::AffineTransform::rotation(angle + pi / 2));
        container->addSublayer(filledShape({(s - bw) / 2, (s - bh) / 2, bw, bh}, bar, colorAnimation_));
        fade->beginTime = now - offsets[i];
        container->addAnimation(fade, "animation");
        view.layer()->addSublayer(container);
    }
}

void ProgressHUD::buildCircleRotateChase(ui::View& view) {
    double W = view.frame().width(), H = view.frame().height();
    double d = (W - 12) / 3.5;
    auto dot = circle({d / 2, d / 2}, d / 2);
    // One full turn starting at the top.
    auto orbit = gfx::BezierPath::arc({W / 2, H / 2}, (W - d) / 2, 3 * pi / 2, 7 * pi / 2, true);
    for (int i = 0; i < 5; ++i) {
        // The dots start together and separate through their curves and sizes.
        float e = float(i) / 5;
        // Dot 0 shrinks from 1 to 0.2, dot 2 stays at 0.6 and dot 4 grows from 0.2 to 1.
        auto scale = basic("transform.scale", 1 - e, e + 0.2f, 1.5);
        scale->repeatCount = endless;
        auto position = KeyframeAnimation::make("position");
        position->path = orbit;
        position->duration = 1.5;
        position->repeatCount = endless;
        // The first control point rises with the index, from 0.15 to 0.95, so later dots get away
        // faster, yet all complete the turn together after 1.5 s. The curve differs per dot, so
        // each needs a group of its own.
        auto chase = group({scale, position}, 1.5, curve(0.5f, e + 0.15f, 0.25f, 1.0f));
        loopForever(*chase);
        auto layer = filledShape({0, 0, d, d}, dot, colorAnimation_);
        layer->addAnimation(chase, "animation");
        view.layer()->addSublayer(layer);
    }
}

void ProgressHUD::buildCircleStrokeSpin(ui::View& view) {
    double W = view.frame().width(), H = view.frame().height();
    auto layer = ShapeLayer::make();
    layer->setFrame({0, 0, W, H});
    layer->setPath(gfx::BezierPath::arc({W / 2, H / 2}, W / 2, -pi / 2, 3 * pi / 2, true));
    layer->setFillColor(std::nullopt);
    layer->setStrokeColor(colorAnimation_);
    layer->setLineWidth(3);

    auto rotation = BasicAnimation::make("transform.rotation");
    rotation->byValue = double(float(2 * pi));
    rotation->timingFunction = linear;
    auto end = basic("strokeEnd", 0, 1, 0.7);
    end->timingFunction = F3;
    auto start = basic("strokeStart", 0, 1, 1.2);
    start->timingFunction = F3;
    // Inside a group the begin time counts from the group's start, not from the media clock. The
    // tail arrives at 0.5 + 1.2 = 1.7 s, the group's duration; the head arrived at 0.7 s. Both are
    // then at 1 and the arc has no length, so the restart from 0 does not show.
    start->beginTime = 0.5;
    auto spin = group({rotation, end, start}, 1.7);
    spin->repeatCount = ui::Animation::infinity;
    spin->isRemovedOnCompletion = false;
    spin->fillMode = ui::FillMode::forwards;
    layer->addAnimation(spin, "animation");
    view.layer()->addSublayer(layer);
}

// Points are fractions of the view's width on both axes, so the view has to be square. The alpha
// is read here, so on a first show the icon must be built before the alpha is raised, or the
// drawing starts without its wait.
void ProgressHUD::buildIconStrokes(ui::View& view, const std::vector<std::vector<gfx::Point>>& strokes,
                                   double duration) {
    double W = view.frame().width();
    // Before the display has faded in, the drawing waits for it.
    double delay = alpha() == 0 ? 0.25 : 0;
    for (std::size_t k = 0; k < strokes.size(); ++k) {
        gfx::BezierPath path;
        for (std::size_t p = 0; p < strokes[k].size(); ++p) {
            gfx::Point point{strokes[k][p].x * W, strokes[k][p].y * W};
            p == 0 ? path.moveTo(point) : path.lineTo(point);
        }
        auto layer = ShapeLayer::make();
        layer->setPath(path);
        layer->setFillColor(gfx::Color::clear());
        layer->setStrokeColor(colorAnimation_);
        layer->setLineWidth(9);
        layer->setLineCap(gfx::LineCap::round);
        layer->setLineJoin(gfx::LineJoin::round);
        layer->setStrokeEnd(0);

        // Invisible until it begins, then grows from its first point to its last and stays.
        auto draw = basic("strokeEnd", 0, 1, duration);
        // The layer's own stroke end stays 0, so without this and the next line the stroke would
        // vanish as soon as it was drawn.
        draw->fillMode = ui::FillMode::forwards;
        draw->isRemovedOnCompletion = false;
        // Strokes begin 0.25 s apart whatever their duration, so a duration above 0.25 would make
        // them overlap.
        draw->beginTime = foundation::Clock::now() + delay + 0.25 * double(k);
        layer->addAnimation(draw, "animation");
        view.layer()->addSublayer(layer);
    }
}

// One bent stroke: in a 70 x 70 view it runs from 10.5, 35 down to 35, 56 and up to 70, 17.5.
void ProgressHUD::buildSucceedIcon(ui::View& view) {
    buildIconStrokes(view, {{{0.15, 0.5}, {0.5, 0.8}, {1.0, 0.25}}}, 0.25);
}

// The second diagonal begins 0.1 s after the first is done, since each takes 0.15 s of its 0.25 s
// slot.
void ProgressHUD::buildFailedIcon(ui::View& view) {
    buildIconStrokes(view, {{{0.15, 0.15}, {0.85, 0.85}}, {{0.15, 0.85}, {0.85, 0.15}}}, 0.15);
}

void ProgressHUD::buildAddedIcon(ui::View& view) {
    buildIconStrokes(view, {{{0.1, 0.5}, {0.9, 0.5}}, {{0.5, 0.1}, {0.5, 0.9}}}, 0.15);
}

} // namespace velmira
