#pragma once
// A segmented control: a row of text segments on a rounded track, one of them selected and
// marked by an indicator that slides to it. A tap on a segment selects it and sends
// valueChanged; selecting in code sends nothing. Each segment has its own text attributes for
// the normal and the selected state (font, colour, number of lines); textSegments() makes
// segments from titles with the colours a screen wants and the control's defaults elsewhere.
//
//     control->setSegments(components::SegmentedControl::textSegments({"Low", "High"}, 1,
//                                                                     gfx::Color::lightGray(), gfx::Color::white()));
//     control->setSelectedIndex(1);
//     control->addTarget(screen, "changedOption:", ui::valueChanged);
#include "platform/graphics/Font.h"
#include "platform/ui/views/Control.h"
#include "platform/ui/views/Label.h"

#include <string>
#include <vector>

namespace components {

struct SegmentTextAttributes {
    gfx::Font font = gfx::Font::systemFont(15, gfx::FontWeight::medium);
    gfx::Color color = gfx::Color::lightGray();
    int numberOfLines = 1;
};

struct Segment {
    std::string title;
    SegmentTextAttributes normal;
    SegmentTextAttributes selected;
};

class SegmentedControl : public ui::Control {
public:
    static constexpr double indicatorInset = 2;
    static constexpr double slideDuration = 0.25;

    explicit SegmentedControl(const gfx::Rect& frame = {});
    [[nodiscard]] static std::shared_ptr<SegmentedControl> make(const gfx::Rect& frame = {}) {
        return std::make_shared<SegmentedControl>(frame);
    }

    static const ui::ClassInfo& staticClassInfo();
    const ui::ClassInfo& classInfo() const override { return staticClassInfo(); }

    // Segments with these titles, NUMBEROFLINES lines of text each, in the two colours; fonts
    // stay the control's defaults.
    static std::vector<Segment> textSegments(const std::vector<std::string>& titles, int numberOfLines,
                                             const gfx::Color& normalTextColor, const gfx::Color& selectedTextColor);

    const std::vector<Segment>& segments() const { return segments_; }
    // Replaces the segments; the selection moves to the first segment (or none without any).
    void setSegments(std::vector<Segment> segments);

    // The selected segment's index; -1 when there are no segments.
    int selectedIndex() const { return selectedIndex_; }
    // Selects a segment (an index out of range is ignored); sends nothing.
    void setSelectedIndex(int index, bool animated = false);

    gfx::Color indicatorColor() const { return indicatorColor_; }
    void setIndicatorColor(const gfx::Color& color);
    double cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(double radius);

    // The segment under a point of the control, or -1.
    int segmentAt(gfx::Point point) const;
    // The frame of a segment in the control.
    gfx::Rect segmentFrame(int index) const;

    void layoutSubviews() override;
    void touchesEnded(const ui::Touches& touches, const ui::Event& event) override;

private:
    void updateLabels();

    std::vector<Segment> segments_;
    std::vector<std::shared_ptr<ui::Label>> labels_;
    std::shared_ptr<ui::View> indicator_;
    int selectedIndex_ = -1;
    gfx::Color indicatorColor_ = gfx::Color::rgb(10, 132, 255);
    double cornerRadius_ = 8;
};

} // namespace components
