/*
 * Draws a switch from two plain views and lets the whole row act as the control. on_ holds the
 * state: setOn() stores it and recolours the track, and the next layout pass moves the knob to
 * match.
 */
#include "platform/services/SwitchRow.h"

#include "platform/services/PromptViewController.h"

namespace services {

namespace {
constexpr double trackWidth = 51;
constexpr double trackHeight = 31;
constexpr double margin = 16;
} // namespace

SwitchRow::SwitchRow(const std::string& title) {
    title_ = ui::Label::make();
    title_->setText(title);
    title_->setFont(gfx::Font::systemFont(17));
    title_->setTextColor(PromptViewController::textColor());
    // The label, like the track and knob, takes no touches, so a tap on them counts as a tap on
    // the row.
    title_->setUserInteractionEnabled(false);
    addSubview(title_);
    track_ = ui::View::make();
    track_->layer()->setCornerRadius(trackHeight / 2);
    track_->setUserInteractionEnabled(false);
    addSubview(track_);
    knob_ = ui::View::make();
    knob_->setBackgroundColor(gfx::Color::white());
    knob_->layer()->setCornerRadius((trackHeight - 4) / 2);
    knob_->setUserInteractionEnabled(false);
    track_->addSubview(knob_);
    setAccessibilityLabel(title);
    addAction(
        [this](ui::Control&) {
            // onChange is told only here, after the state has changed; a call to setOn() from code
            // does not trigger it.
            setOn(!on_);
            if (onChange)
                onChange(on_);
        },
        ui::touchUpInside);
    setOn(false);
}

void SwitchRow::setOn(bool on) {
    on_ = on;
    track_->setBackgroundColor(on ? gfx::Color::systemGreen() : gfx::Color::rgb(120, 120, 128, 0.32));
    setNeedsLayout();
}

void SwitchRow::setRowEnabled(bool enabled) {
    setEnabled(enabled);
    setAlpha(enabled ? 1 : 0.4);
}

void SwitchRow::layoutSubviews() {
    const gfx::Rect area = bounds();
    track_->setFrame({area.width() - margin - trackWidth, (area.height() - trackHeight) / 2, trackWidth, trackHeight});
    const double knob = trackHeight - 4;
    // The frame is in the track's coordinates: the 27-point knob sits at x = 2 when off and at 51
    // - 27 - 2 = 22 when on.
    knob_->setFrame({on_ ? trackWidth - knob - 2 : 2, 2, knob, knob});
    title_->setFrame({margin, 0, area.width() - 3 * margin - trackWidth, area.height()});
}

} // namespace services
