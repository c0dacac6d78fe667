/*
 * Plays an entrance animation by putting the view into a changed starting look and animating it
 * back to the look it had when animate() was called. The name picks the starting transform and
 * alpha. Moving into a superview starts it automatically if autoRun is set and nothing has been
 * played yet.
 */
#include "platform/components/AnimatableView.h"

namespace components {

const ui::ClassInfo& AnimatableView::staticClassInfo() {
    static const ui::ClassInfo info = [] {
        ui::ClassInfo c("AnimatableView", &View::staticClassInfo());
        c.property<AnimatableView>("animation", &AnimatableView::animation, &AnimatableView::setAnimation)
            .property<AnimatableView>("duration", &AnimatableView::duration, &AnimatableView::setDuration)
            .property<AnimatableView>("delay", &AnimatableView::delay, &AnimatableView::setDelay)
            .property<AnimatableView>("autoRun", &AnimatableView::autoRun, &AnimatableView::setAutoRun);
        return c;
    }();
    return info;
}

void AnimatableView::animate(std::function<void(bool)> completion) {
    // Set before the name is looked at, so even a call with an unknown name uses up the automatic
    // run.
    played_ = true;
    gfx::AffineTransform finalTransform = transform();
    double finalAlpha = alpha();
    gfx::Rect b = bounds();
    gfx::AffineTransform start = finalTransform;
    double startAlpha = finalAlpha;
    if (animation_ == "fadeIn") {
        startAlpha = 0;
    } else if (animation_ == "zoomIn") {
        // Built on the final transform, so a view that is already rotated or scaled starts from
        // half of that look, not from a plain one.
        start = gfx::AffineTransform::scale(0.5, 0.5).concatenating(finalTransform), startAlpha = 0;
    } else if (animation_ == "zoomOut") {
        start = gfx::AffineTransform::scale(1.5, 1.5).concatenating(finalTransform), startAlpha = 0;
    } else if (animation_ == "pop") {
        start = gfx::AffineTransform::scale(0.8, 0.8).concatenating(finalTransform);
    } else if (animation_ == "slideLeft") {
        // The name gives the direction of travel: a view 200 wide starts 200 to the right and
        // moves left into place.
        start = finalTransform.concatenating(gfx::AffineTransform::translation(b.width(), 0));
    } else if (animation_ == "slideRight") {
        start = finalTransform.concatenating(gfx::AffineTransform::translation(-b.width(), 0));
    } else if (animation_ == "slideUp") {
        start = finalTransform.concatenating(gfx::AffineTransform::translation(0, b.height()));
    } else if (animation_ == "slideDown") {
        start = finalTransform.concatenating(gfx::AffineTransform::translation(0, -b.height()));
    } else {
        // The empty animation of zero length is there only to deliver the completion.
        ui::View::animate(
            0, [] {}, std::move(completion));
        return;
    }
    setTransform(start);
    setAlpha(startAlpha);
    // The block uses this function's locals by reference, so it has to run before animate()
    // returns, even when there is a delay.
    ui::View::animate(
        duration_, delay_, ui::animationCurveEaseOut,
        [&] {
            setTransform(finalTransform);
            setAlpha(finalAlpha);
        },
        std::move(completion));
}

void AnimatableView::didMoveToSuperview() {
    View::didMoveToSuperview();
    // The superview check keeps a removal from starting the animation.
    if (autoRun_ && !played_ && superview())
        animate();
}

} // namespace components
