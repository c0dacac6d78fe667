/*
 * Shows a progress value as a growing arc with a percentage in its middle. Drawing and progress
 * changes work on the same two shape layers and label, which live as long as the view: a drawing
 * pass takes them out and puts them back with the current frame and colour, while a new value only
 * adds an animation and changes the text. A colour change therefore shows at the next layout.
 */
#include "kit/ProgressView.h"

#include "platform/ui/layers/BasicAnimation.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>

namespace velmira {

using std::numbers::pi;

ProgressView::ProgressView(const gfx::Rect& frame) : View(frame) {}

const ui::ClassInfo& ProgressView::staticClassInfo() {
    static const ui::ClassInfo info("ProgressView", &View::staticClassInfo());
    return info;
}

void ProgressView::draw(ui::DrawingContext& context, const gfx::Rect& rect) {
    View::draw(context, rect);
    layoutRing();
}

void ProgressView::layoutRing() {
    // The loop walks a copy of the subview list, since each removal changes the view's own.
    for (auto subviews = this->subviews(); auto& subview : subviews)
        subview->removeFromSuperview();
    layer()->removeAllSublayers();

    double width = frame().width();
    double height = frame().height();
    gfx::Point centre{width / 2, height / 2};
    auto ring = gfx::BezierPath::arc(centre, width / 2, -pi / 2, 3 * pi / 2, true);
    // With a width of 60 the ring's stroke covers radii 28.5 to 31.5 and the arc's 21.5 to 28.5,
    // so they meet without overlapping.
    auto arc = gfx::BezierPath::arc(centre, width / 2 - 5, -pi / 2, 3 * pi / 2, true);

    layerCircle->setPath(ring);
    layerCircle->setFillColor(gfx::Color::clear());
    layerCircle->setLineWidth(3);
    layerCircle->setStrokeColor(color);

    layerProgress->setPath(arc);
    layerProgress->setFillColor(gfx::Color::clear());
    layerProgress->setLineWidth(7);
    layerProgress->setStrokeColor(color);
    layerProgress->setStrokeEnd(0);

    layer()->addSublayer(layerCircle);
    layer()->addSublayer(layerProgress);

    labelPercentage->setFrame(bounds());
    labelPercentage->setTextColor(color);
    labelPercentage->setTextAlignment(gfx::TextAlignment::center);
    addSubview(labelPercentage);
}

void ProgressView::setProgress(double value, double duration) {
    auto animation = ui::BasicAnimation::make("strokeEnd");
    animation->duration = duration;
    // Has to be read before the new value is stored below, or the arc would not move.
    animation->fromValue = progress;
    animation->toValue = value;
    animation->fillMode = ui::FillMode::both;
    animation->isRemovedOnCompletion = false;
    layerProgress->addAnimation(animation, "animation");

    progress = value;
    labelPercentage->setText(percentageText(value));
}

std::string ProgressView::percentageText(double value) {
    // Converting a percentage that is not a number, or lies beyond the integer range, would be
    // undefined: such values are shown as 0 or as the nearest end of the range instead.
    double percentage = std::trunc(value * 100);
    // The range is tested before the cast. Truncation also shows rounding in the product: 0.29 *
    // 100 falls just under 29 and reads "28%".
    std::int64_t whole = 0;
    if (std::isnan(percentage))
        whole = 0;
    else if (percentage >= 0x1p63)
        whole = std::numeric_limits<std::int64_t>::max();
    else if (percentage < -0x1p63)
        whole = std::numeric_limits<std::int64_t>::min();
    else
        whole = static_cast<std::int64_t>(percentage);
    return std::to_string(whole) + "%";
}

} // namespace velmira
