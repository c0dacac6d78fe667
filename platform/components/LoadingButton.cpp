/*
 * Swaps a button's title and image for one of two indicators while work is under way. Both
 * indicators are created up front and stay attached; the style decides which one a start sets
 * going. The animating_ flag ties the parts together: starting and stopping act only when it
 * changes and then ask for layout, and the layout pass reads it to hide or show the title and
 * image and centres both indicators.
 */
#include "platform/components/LoadingButton.h"

#include "platform/graphics/BezierPath.h"
#include "platform/ui/layers/Animation.h"
#include "platform/ui/layers/BasicAnimation.h"

#include <numbers>

namespace components {

const ui::EnumNames<LoadingButton::IndicatorStyle>& LoadingButton::indicatorStyleNames() {
    static const ui::EnumNames<IndicatorStyle> names{{IndicatorStyle::spinner, "spinner"},
                                                     {IndicatorStyle::arc, "arc"}};
    return names;
}

const ui::ClassInfo& LoadingButton::staticClassInfo() {
    static const ui::ClassInfo info = [] {
        ui::ClassInfo c("LoadingButton", &Button::staticClassInfo());
        c.enumProperty<LoadingButton>("indicatorStyle", indicatorStyleNames(), &LoadingButton::indicatorStyle,
                                      &LoadingButton::setIndicatorStyle);
        return c;
    }();
    return info;
}

LoadingButton::LoadingButton(const gfx::Rect& frame) : Button(frame) {
    spinner_ = ui::ActivityIndicatorView::make(ui::ActivityIndicatorView::Style::medium);
    spinner_->setUserInteractionEnabled(false);
    addSubview(spinner_);
    arc_ = ui::ShapeLayer::make();
    arc_->setFillColor(std::nullopt);
    arc_->setLineWidth(2.5);
    arc_->setLineCap(gfx::LineCap::round);
    arc_->setHidden(true);
    layer()->addSublayer(arc_);
}

void LoadingButton::setIndicatorStyle(IndicatorStyle style) {
    // startAnimation() picks its indicator from style_, so a change mid-run would leave
    // indicatorStyle() disagreeing with what is on screen.
    if (!animating_)
        style_ = style;
}

void LoadingButton::startAnimation() {
    if (animating_)
        return;
    animating_ = true;
    titleLabel()->setHidden(true);
    imageView()->setHidden(true);
    if (style_ == IndicatorStyle::spinner) {
        spinner_->setColor(currentTitleColor());
        spinner_->startAnimating();
    } else {
        arc_->setStrokeColor(currentTitleColor());
        arc_->setHidden(false);
        auto turn = ui::BasicAnimation::make("transform.rotation");
        turn->fromValue = 0.0;
        turn->toValue = 2 * std::numbers::pi;
        turn->duration = arcTurnDuration;
        turn->repeatCount = ui::Animation::infinity;
        arc_->addAnimation(turn, "turn");
    }
    setNeedsLayout();
}

void LoadingButton::stopAnimation() {
    if (!animating_)
        return;
    animating_ = false;
    spinner_->stopAnimating();
    arc_->removeAnimation("turn");
    arc_->setHidden(true);
    titleLabel()->setHidden(false);
    imageView()->setHidden(false);
    setNeedsLayout();
}

void LoadingButton::layoutSubviews() {
    Button::layoutSubviews();
    // The title and image are laid out again by the button; keep them hidden while animating.
    titleLabel()->setHidden(animating_);
    // stopAnimation() unhides the image view unconditionally; this pass hides it again when the
    // button has no image.
    imageView()->setHidden(animating_ || !currentImage());
    gfx::Rect b = bounds();
    spinner_->setFrame({b.midX() - 10, b.midY() - 10, 20, 20});
    // At most 22 points, and 6 less than the shorter side: a height of 20 gives 14. The floor of 4
    // below keeps the arc's radius positive (0.5) even when the bounds are empty.
    double side = std::min(22.0, std::min(b.width(), b.height()) - 6);
    side = std::max(side, 4.0);
    arc_->setBounds({0, 0, side, side});
    arc_->setPosition(b.center());
    gfx::BezierPath path;
    // Half the 2.5 line width is 1.25, so an inset of 1.5 keeps the stroke inside the layer.
    path.addArc({side / 2, side / 2}, side / 2 - 1.5, 0, 1.5 * std::numbers::pi, true);
    arc_->setPath(path);
}

} // namespace components
