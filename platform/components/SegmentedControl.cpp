/*
 * Lays out equal-width text segments over a track and moves an indicator to the selected one.
 * Segments and labels are parallel lists, rebuilt together, and selectedIndex_ drives both the
 * label styling and the indicator's place. A finished touch is turned into an index, goes through
 * the same setter that code uses, and only then sends the change event. Layout recomputes the
 * frames from the current bounds, so a resize keeps the indicator on its segment.
 */
#include "platform/components/SegmentedControl.h"

#include "platform/ui/gestures/Touch.h"

namespace components {

const ui::ClassInfo& SegmentedControl::staticClassInfo() {
    static const ui::ClassInfo info = [] {
        ui::ClassInfo c("SegmentedControl", &Control::staticClassInfo());
        c.property<SegmentedControl>("selectedIndex", &SegmentedControl::selectedIndex,
                                     [](SegmentedControl& s, int index) { s.setSelectedIndex(index); })
            .property<SegmentedControl>("indicatorColor", &SegmentedControl::indicatorColor,
                                        &SegmentedControl::setIndicatorColor)
            .property<SegmentedControl>("cornerRadius", &SegmentedControl::cornerRadius,
                                        &SegmentedControl::setCornerRadius);
        return c;
    }();
    return info;
}

SegmentedControl::SegmentedControl(const gfx::Rect& frame) : Control(frame) {
    setBackgroundColor(gfx::Color::grey(0.22));
    layer()->setCornerRadius(cornerRadius_);
    indicator_ = ui::View::make();
    indicator_->setBackgroundColor(indicatorColor_);
    indicator_->setUserInteractionEnabled(false);
    indicator_->setHidden(true);
    indicator_->layer()->setCornerRadius(cornerRadius_ - indicatorInset);
    // Added before any label, so the labels that setSegments() adds later lie above the indicator.
    addSubview(indicator_);
}

std::vector<Segment> SegmentedControl::textSegments(const std::vector<std::string>& titles, int numberOfLines,
                                                    const gfx::Color& normalTextColor,
                                                    const gfx::Color& selectedTextColor) {
    std::vector<Segment> segments;
    for (auto& title : titles) {
        // Empty braces take the attribute defaults; the font is left at that default while colour
        // and line count are overwritten.
        Segment segment{title, {}, {}};
        segment.normal.color = normalTextColor;
        segment.normal.numberOfLines = numberOfLines;
        segment.selected.color = selectedTextColor;
        segment.selected.numberOfLines = numberOfLines;
        segments.push_back(std::move(segment));
    }
    return segments;
}

void SegmentedControl::setSegments(std::vector<Segment> segments) {
    for (auto& label : labels_)
        label->removeFromSuperview();
    labels_.clear();
    segments_ = std::move(segments);
    for (auto& segment : segments_) {
        auto label = std::make_shared<ui::Label>();
        label->setText(segment.title);
        label->setTextAlignment(gfx::TextAlignment::center);
        label->setUserInteractionEnabled(false);
        addSubview(label);
        labels_.push_back(label);
    }
    // The index is reset before updateLabels(), which compares against it; the indicator itself is
    // placed by the layout requested below.
    selectedIndex_ = segments_.empty() ? -1 : 0;
    updateLabels();
    setNeedsLayout();
}

void SegmentedControl::setSelectedIndex(int index, bool animated) {
    // Selecting the current segment again does nothing, and -1 is refused, so a selection can't be
    // cleared from here.
    if (index < 0 || index >= int(segments_.size()) || index == selectedIndex_)
        return;
    selectedIndex_ = index;
    updateLabels();
    // With a width of 300 and three segments, index 1 spans x 100 to 200 and the inset indicator
    // 102 to 198.
    gfx::Rect target = segmentFrame(index).insetBy(indicatorInset, indicatorInset);
    if (animated)
        View::animate(slideDuration, [&] { indicator_->setFrame(target); });
    else
        indicator_->setFrame(target);
}

void SegmentedControl::setIndicatorColor(const gfx::Color& color) {
    indicatorColor_ = color;
    indicator_->setBackgroundColor(color);
}

void SegmentedControl::setCornerRadius(double radius) {
    cornerRadius_ = radius;
    layer()->setCornerRadius(radius);
    // The indicator's corner is smaller by its inset, 8 giving 6; a radius under 2 would go
    // negative, hence the floor at zero.
    indicator_->layer()->setCornerRadius(std::max(0.0, radius - indicatorInset));
}

gfx::Rect SegmentedControl::segmentFrame(int index) const {
    if (segments_.empty())
        return {};
    double width = bounds().width() / segments_.size();
    return {index * width, 0, width, bounds().height()};
}

int SegmentedControl::segmentAt(gfx::Point point) const {
    if (segments_.empty() || !bounds().contains(point))
        return -1;
    // At a width of 300 with three segments, x = 250 gives 2. The clamp catches a quotient that
    // reaches the segment count at the right edge.
    int index = int(point.x / (bounds().width() / segments_.size()));
    return std::clamp(index, 0, int(segments_.size()) - 1);
}

void SegmentedControl::layoutSubviews() {
    for (size_t i = 0; i < labels_.size(); ++i)
        labels_[i]->setFrame(segmentFrame(int(i)).insetBy(4, 0));
    indicator_->setHidden(selectedIndex_ < 0);
    if (selectedIndex_ >= 0)
        indicator_->setFrame(segmentFrame(selectedIndex_).insetBy(indicatorInset, indicatorInset));
}

void SegmentedControl::touchesEnded(const ui::Touches& touches, const ui::Event& event) {
    // Read before the base class handles the end of the touch, since that may reset the tracking
    // state.
    bool inside = isTouchInside();
    Control::touchesEnded(touches, event);
    if (!inside || !isEnabled() || touches.empty())
        return;
    int index = segmentAt((*touches.begin())->location(this));
    if (index < 0 || index == selectedIndex_)
        return;
    setSelectedIndex(index, true);
    // Sent after the selection has changed, so a target reading selectedIndex() gets the new
    // value.
    sendActions(ui::valueChanged);
}

// Restyles every label from its segment's normal or selected attributes; labels_ and segments_
// must have the same length, as the loop indexes both.
void SegmentedControl::updateLabels() {
    for (size_t i = 0; i < labels_.size(); ++i) {
        const auto& attributes = int(i) == selectedIndex_ ? segments_[i].selected : segments_[i].normal;
        labels_[i]->setFont(attributes.font);
        labels_[i]->setTextColor(attributes.color);
        labels_[i]->setNumberOfLines(attributes.numberOfLines);
    }
}

} // namespace components
