/*
 * Shows a wheel of fading spokes that turns in steps while work goes on. The spokes are sublayers
 * of one layer, spokes_, and the animation turns that layer, so rebuilding them for a new style or
 * colour does not stop the spin. animating_ guards starting and stopping, so repeated calls do
 * nothing, and together with hidesWhenStopped_ it decides whether the view is hidden.
 */
#include "platform/ui/views/ActivityIndicatorView.h"

#include "platform/ui/layers/KeyframeAnimation.h"
#include "platform/ui/layers/ShapeLayer.h"

#include <numbers>

namespace ui {

namespace {
constexpr int spokeCount = 8;
constexpr double turnDuration = 1.0;
} // namespace

const ClassInfo& ActivityIndicatorView::staticClassInfo() {
    static const ClassInfo info = [] {
        // Static, so the table outlives the lambda that registers it.
        static const EnumNames<Style> styles = {{Style::medium, "medium"}, {Style::large, "large"}};
        ClassInfo c("ActivityIndicatorView", &View::staticClassInfo());
        c.enumProperty<ActivityIndicatorView>("style", styles, &ActivityIndicatorView::style,
                                              &ActivityIndicatorView::setStyle)
            .property<ActivityIndicatorView>("color", &ActivityIndicatorView::color, &ActivityIndicatorView::setColor)
            .property<ActivityIndicatorView>("hidesWhenStopped", &ActivityIndicatorView::hidesWhenStopped,
                                             &ActivityIndicatorView::setHidesWhenStopped)
            .property<ActivityIndicatorView>(
                "animating", &ActivityIndicatorView::isAnimating,
                [](ActivityIndicatorView& v, bool on) { on ? v.startAnimating() : v.stopAnimating(); });
        return c;
    }();
    return info;
}

// Starts hidden, matching the stopped state, and takes no touches. The spoke layer is attached
// before rebuildSpokes fills it.
ActivityIndicatorView::ActivityIndicatorView(Style style)
    : View({{0, 0}, sizeFor(style)}), style_(style), spokes_(Layer::make()) {
    layer()->addSublayer(spokes_);
    setUserInteractionEnabled(false);
    setHidden(true);
    rebuildSpokes();
}

void ActivityIndicatorView::setStyle(Style style) {
    if (style_ == style)
        return;
    style_ = style;
    rebuildSpokes();
}

void ActivityIndicatorView::setColor(const gfx::Color& color) {
    if (color_ == color)
        return;
    color_ = color;
    rebuildSpokes();
}

// Takes effect at once when stopped; during a spin the value is only stored, for stopAnimating to
// read.
void ActivityIndicatorView::setHidesWhenStopped(bool hides) {
    hidesWhenStopped_ = hides;
    if (!animating_)
        setHidden(hides);
}

void ActivityIndicatorView::startAnimating() {
    if (animating_)
        return;
    animating_ = true;
    setHidden(false);
    // Turns one spoke at a time: discrete steps of an eighth of a turn.
    auto turn = KeyframeAnimation::make("transform.rotation");
    // Runs up to and including spokeCount, giving nine values from 0 to a full turn in steps of 45
    // degrees. The last looks the same as the first, so the repeat shows no jump.
    for (int i = 0; i <= spokeCount; ++i)
        turn->values.push_back(2 * std::numbers::pi * i / spokeCount);
    turn->calculationMode = KeyframeAnimation::CalculationMode::discrete;
    turn->duration = turnDuration;
    turn->repeatCount = Animation::infinity;
    spokes_->addAnimation(turn, "spin");
}

void ActivityIndicatorView::stopAnimating() {
    if (!animating_)
        return;
    animating_ = false;
    // The key must match the one given in startAnimating, or the endless animation would go on.
    spokes_->removeAnimation("spin");
    if (hidesWhenStopped_)
        setHidden(true);
}

// The wheel's size comes from the style, not the bounds; a larger view only centres it.
void ActivityIndicatorView::layoutSubviews() {
    gfx::Size size = sizeFor(style_);
    gfx::Rect b = bounds();
    spokes_->setBounds({0, 0, size.width, size.height});
    spokes_->setPosition(b.center());
}

// Clears the old spokes first, since otherwise each change of style or colour would stack another
// set on top.
void ActivityIndicatorView::rebuildSpokes() {
    spokes_->removeAllSublayers();
    gfx::Size size = sizeFor(style_);
    double radius = size.width / 2;
    double width = style_ == Style::large ? 3.5 : 2;
    double length = radius * 0.5;
    // Spoke 0 points up and spoke 2 right. At a size of 20 with width 2, a spoke runs from 5 to 9
    // from the centre, and its round cap reaches the edge at 10. Opacity is 1 for spoke 0, about
    // 0.88 for spoke 7 just behind it, and falls to 0.15 at spoke 1.
    for (int i = 0; i < spokeCount; ++i) {
        auto spoke = ShapeLayer::make();
        spoke->setFrame({0, 0, size.width, size.height});
        double angle = -std::numbers::pi / 2 + 2 * std::numbers::pi * i / spokeCount;
        gfx::Point inner{radius + (radius - length) * std::cos(angle), radius + (radius - length) * std::sin(angle)};
        gfx::Point outer{radius + (radius - width / 2) * std::cos(angle),
                         radius + (radius - width / 2) * std::sin(angle)};
        gfx::BezierPath path;
        path.moveTo(inner);
        path.lineTo(outer);
        spoke->setPath(path);
        // A spoke is a bare line, so only its stroke carries the colour.
        spoke->setFillColor(std::nullopt);
        spoke->setStrokeColor(color_);
        spoke->setLineWidth(width);
        spoke->setLineCap(gfx::LineCap::round);
        // The leading spoke is full colour; the ones behind it fade.
        spoke->setOpacity(1.0 - 0.85 * ((spokeCount - i) % spokeCount) / double(spokeCount - 1));
        spokes_->addSublayer(spoke);
    }
    setNeedsLayout();
}

} // namespace ui
