/*
 * Draws, places and removes a tooltip: one shape layer for body and arrow together, with a label
 * over it. show() adds the view to the superview and calls pointAt(), which hands place() the
 * usable area; place() measures the text, picks the arrow's side, sets the frame and passes local
 * coordinates to outline(). A tap goes through tapped() to the delegate and then, if the
 * preferences say so, to dismiss(), whose last step removes the view and tells the delegate.
 * dismissing_ stays set once a dismissal starts, so later taps and dismiss() calls do nothing.
 */
#include "platform/components/TooltipView.h"

#include "platform/graphics/BezierPath.h"
#include "platform/ui/gestures/TapGestureRecognizer.h"

#include <algorithm>
#include <cmath>

namespace components {

namespace {

// The bubble's outline: BODY with rounded corners and an arrow on SIDE whose tip is TIP (local
// coordinates). Corners are drawn as curves, so the outline needs no arc direction.
gfx::BezierPath outline(const gfx::Rect& body, double radius, TooltipView::ArrowPosition side, gfx::Point tip,
                        double arrowWidth) {
    using Side = TooltipView::ArrowPosition;
    // Capped at half the shorter side so that two corners cannot overlap: a 40 by 16 body with
    // radius 10 gets corners of 8.
    const double c = std::min(radius, std::min(body.width(), body.height()) / 2);
    const double k = c * 0.45; // control points of a round-looking corner
    const double half = arrowWidth / 2;
    const double l = body.minX(), t = body.minY(), r = body.maxX(), b = body.maxY();
    gfx::BezierPath path;
    path.moveTo({l + c, t});
    if (side == Side::top) {
        path.lineTo({tip.x - half, t});
        path.lineTo(tip);
        path.lineTo({tip.x + half, t});
    }
    path.lineTo({r - c, t});
    // The end point comes first, then the two control points, each k short of the square corner.
    path.curveTo({r, t + c}, {r - k, t}, {r, t + k});
    if (side == Side::right) {
        path.lineTo({r, tip.y - half});
        path.lineTo(tip);
        path.lineTo({r, tip.y + half});
    }
    path.lineTo({r, b - c});
    path.curveTo({r - c, b}, {r, b - k}, {r - k, b});
    // The walk goes right to left along this edge, so the arrow's right foot comes first; the
    // other order would make the outline cross itself.
    if (side == Side::bottom) {
        path.lineTo({tip.x + half, b});
        path.lineTo(tip);
        path.lineTo({tip.x - half, b});
    }
    path.lineTo({l + c, b});
    path.curveTo({l, b - c}, {l + k, b}, {l, b - k});
    if (side == Side::left) {
        path.lineTo({l, tip.y + half});
        path.lineTo(tip);
        path.lineTo({l, tip.y - half});
    }
    path.lineTo({l, t + c});
    path.curveTo({l + c, t}, {l, t + k}, {l + k, t});
    path.close();
    return path;
}

} // namespace

TooltipView::TooltipView(std::string text, TooltipPreferences preferences, std::weak_ptr<TooltipDelegate> delegate)
    : text_(std::move(text)), preferences_(std::move(preferences)), delegate_(std::move(delegate)) {
    bubble_ = ui::ShapeLayer::make();
    bubble_->setFillColor(preferences_.drawing.backgroundColor);
    bubble_->setStrokeColor(preferences_.drawing.borderColor);
    bubble_->setLineWidth(preferences_.drawing.borderColor ? preferences_.drawing.borderWidth : 0);
    // Added before the label, so that the text is drawn over the bubble.
    layer()->addSublayer(bubble_);
    label_ = std::make_shared<ui::Label>();
    label_->setText(text_);
    label_->setFont(preferences_.drawing.font);
    label_->setTextColor(preferences_.drawing.foregroundColor);
    label_->setTextAlignment(preferences_.drawing.textAlignment);
    label_->setNumberOfLines(0);
    label_->setUserInteractionEnabled(false);
    addSubview(label_);
}

// The tap is wired here and not in the constructor, because the weak pointer needs a shared_ptr
// that already owns the view. The view keeps the recognizer, so a strong capture in the action
// would form a cycle and the view would not be freed.
std::shared_ptr<TooltipView> TooltipView::make(std::string text, const TooltipPreferences& preferences,
                                               std::weak_ptr<TooltipDelegate> delegate) {
    auto view = std::make_shared<TooltipView>(std::move(text), preferences, std::move(delegate));
    auto tap = std::make_shared<ui::TapGestureRecognizer>();
    std::weak_ptr<TooltipView> weak = view;
    tap->addAction([weak](ui::GestureRecognizer& recognizer) {
        if (recognizer.state() == ui::GestureRecognizer::recognized)
            if (auto self = weak.lock())
                self->tapped();
    });
    view->addGestureRecognizer(tap);
    return view;
}

void TooltipView::show(bool animated, const std::shared_ptr<ui::View>& anchor,
                       const std::shared_ptr<ui::View>& superview) {
    if (!superview)
        return;
    gfx::Rect anchorFrame = anchor ? anchor->convert(anchor->bounds(), superview.get()) : superview->bounds();
    // Must come before pointAt(), which does nothing without a superview.
    superview->addSubview(std::static_pointer_cast<View>(shared_from_this()));
    pointAt(anchorFrame);
    if (!animated)
        return;
    const auto& animating = preferences_.animating;
    // The starting look is set outside the animation block, so that the block has a state to
    // animate from.
    setAlpha(animating.showInitialAlpha);
    setTransform(gfx::AffineTransform::scale(animating.showInitialScale, animating.showInitialScale));
    View::animate(animating.showDuration, [this] {
        setAlpha(1);
        setTransform(gfx::AffineTransform::identity());
    });
}

void TooltipView::pointAt(const gfx::Rect& anchor) {
    if (auto superview = this->superview())
        place(anchor,
              superview->bounds().insetBy(preferences_.positioning.bubbleInset, preferences_.positioning.bubbleInset));
}

void TooltipView::place(const gfx::Rect& anchor, const gfx::Rect& area) {
    const auto& drawing = preferences_.drawing;
    const auto& positioning = preferences_.positioning;
    // The text wraps narrower where the area is narrower than the bubble would be.
    const double maxWidth = std::max(
        1.0, std::floor(std::min(positioning.maxWidth, area.width() - 2 * positioning.textHorizontalInset)));
    // An area 180 wide with horizontal insets of 10 leaves 160 for the text, even if the preferred
    // maximum is 200.
    gfx::Size text = label_->sizeThatFits({maxWidth, 10000});
    // Rounded up so that the label is not a fraction smaller than its text: 100.3 by 33.2 becomes
    // 101 by 34. maxWidth is whole, so the rounding cannot exceed it.
    text = {std::ceil(std::min(text.width, maxWidth)), std::ceil(text.height)};
    const double w = text.width + 2 * positioning.textHorizontalInset;
    const double h = text.height + 2 * positioning.textVerticalInset;
    const double arrow = drawing.arrowHeight;
    const double gap = positioning.anchorDistance;

    // A position names the side of the bubble that carries the arrow, so bottom means the bubble
    // sits above the anchor. Only the room in the arrow's direction is tested: with h 40, arrow 5
    // and gap 2, 47 must be free.
    auto fits = [&](ArrowPosition side) {
        switch (side) {
        case ArrowPosition::bottom: return anchor.minY() - area.minY() >= h + arrow + gap;
        case ArrowPosition::top: return area.maxY() - anchor.maxY() >= h + arrow + gap;
        case ArrowPosition::right: return anchor.minX() - area.minX() >= w + arrow + gap;
        case ArrowPosition::left: return area.maxX() - anchor.maxX() >= w + arrow + gap;
        case ArrowPosition::any: return false;
        }
        return false;
    };
    // Chosen anew on each call, so pointing again after a resize may move the bubble to another
    // side. A side fixed in the preferences is taken without testing the room.
    arrowPosition_ = drawing.arrowPosition;
    if (arrowPosition_ == ArrowPosition::any) {
        // Kept when no side fits; otherwise the first fitting side in the loop's order wins.
        arrowPosition_ = ArrowPosition::bottom;
        for (auto side : {ArrowPosition::bottom, ArrowPosition::top, ArrowPosition::right, ArrowPosition::left})
            if (fits(side)) {
                arrowPosition_ = side;
                break;
            }
    }

    const bool vertical = arrowPosition_ == ArrowPosition::top || arrowPosition_ == ArrowPosition::bottom;
    const gfx::Size size = vertical ? gfx::Size{w, h + arrow} : gfx::Size{w + arrow, h};
    // std::clamp is undefined when high is below low, as for a bubble larger than the area; such a
    // bubble starts at the low edge.
    auto clampTo = [](double value, double low, double high) {
        return high < low ? low : std::clamp(value, low, high);
    };
    gfx::Point origin;
    switch (arrowPosition_) {
    case ArrowPosition::bottom:
        // size.height includes the arrow. With the anchor's top at 200, gap 2, h 40 and arrow 5,
        // the tip is at 198 and the frame starts at 153.
        arrowTip_ = {anchor.midX(), anchor.minY() - gap};
        origin = {anchor.midX() - w / 2, arrowTip_.y - size.height};
        break;
    case ArrowPosition::top:
    case ArrowPosition::any:
        arrowTip_ = {anchor.midX(), anchor.maxY() + gap};
        origin = {anchor.midX() - w / 2, arrowTip_.y};
        break;
    case ArrowPosition::right:
        arrowTip_ = {anchor.minX() - gap, anchor.midY()};
        origin = {arrowTip_.x - size.width, anchor.midY() - h / 2};
        break;
    case ArrowPosition::left:
        arrowTip_ = {anchor.maxX() + gap, anchor.midY()};
        origin = {arrowTip_.x, anchor.midY() - h / 2};
        break;
    }
    // Kept inside the area along the arrow's edge; the arrow still points at the anchor.
    if (vertical)
        origin.x = clampTo(origin.x, area.minX(), area.maxX() - size.width);
    else
        origin.y = clampTo(origin.y, area.minY(), area.maxY() - size.height);
    setFrame({origin, size});

    // An arrow on the top or left takes the first strip of the frame, so the body moves over by
    // its height; otherwise the body starts at 0.
    gfx::Rect body = {0, 0, w, h};
    if (arrowPosition_ == ArrowPosition::top)
        body.origin.y = arrow;
    if (arrowPosition_ == ArrowPosition::left)
        body.origin.x = arrow;
    // Keeps the arrow's whole base on the straight part of the edge: radius 5 and arrow width 10
    // hold the tip between 10 and 90 on a body 100 wide.
    const double corner = drawing.cornerRadius + drawing.arrowWidth / 2;
    // Uses the clamped origin, so the arrow slides along the edge as the bubble is pushed inward:
    // an anchor centre at 30 and an origin moved from -20 to 8 give 22 instead of 50.
    gfx::Point tip = {arrowTip_.x - origin.x, arrowTip_.y - origin.y};
    if (vertical)
        tip.x = clampTo(tip.x, corner, w - corner);
    else
        tip.y = clampTo(tip.y, corner, h - corner);
    bubble_->setFrame(bounds());
    bubble_->setPath(outline(body, drawing.cornerRadius, arrowPosition_, tip, drawing.arrowWidth));
    label_->setFrame({body.minX() + positioning.textHorizontalInset, body.minY() + positioning.textVerticalInset,
                      text.width, text.height});
}

void TooltipView::tapped() {
    if (dismissing_)
        return;
    // The delegate may call dismiss() itself here; the call below then returns at once.
    if (auto delegate = delegate_.lock())
        delegate->tooltipTapped(*this);
    if (preferences_.animating.dismissOnTap)
        dismiss(true);
}

void TooltipView::dismiss(bool animated) {
    if (dismissing_ || !superview())
        return;
    dismissing_ = true;
    // The strong reference in finish keeps the view alive through the animation and after the
    // superview lets go of it, until the delegate has been told.
    auto self = std::static_pointer_cast<TooltipView>(shared_from_this());
    auto finish = [self](bool) {
        self->removeFromSuperview();
        if (auto delegate = self->delegate_.lock())
            delegate->tooltipDismissed(*self);
    };
    if (!animated) {
        finish(true);
        return;
    }
    const auto& animating = preferences_.animating;
    View::animate(
        animating.dismissDuration,
        [&] {
            setAlpha(animating.dismissFinalAlpha);
            setTransform(gfx::AffineTransform::scale(animating.dismissFinalScale, animating.dismissFinalScale));
        },
        finish);
}

} // namespace components
