/*
 * Builds a settings row from three labels and places them by hand: the title at its natural width,
 * the chevron at the right edge, the value in what is left between them. A completed tap on the
 * control calls onTap.
 */
#include "platform/services/ValueRow.h"

namespace services {

namespace {
constexpr double margin = 16;
constexpr double chevronWidth = 12;
} // namespace

ValueRow::ValueRow(const std::string& title) {
    auto label = [this](const std::string& text, const gfx::Color& color) {
        auto l = ui::Label::make();
        l->setText(text);
        l->setFont(gfx::Font::systemFont(17));
        l->setTextColor(color);
        // The labels take no touches, so a tap on the text reaches the row itself.
        l->setUserInteractionEnabled(false);
        addSubview(l);
        return l;
    };
    title_ = label(title, gfx::Color::label());
    value_ = label("", gfx::Color::secondaryLabel());
    value_->setTextAlignment(gfx::TextAlignment::right);
    chevron_ = label("›", gfx::Color::tertiaryLabel());
    chevron_->setFont(gfx::Font::systemFont(24));
    setAccessibilityLabel(title);
    // onTap is read at tap time, so it can be set or replaced after construction; while it is
    // empty a tap does nothing.
    addAction(
        [this](ui::Control&) {
            if (onTap)
                onTap();
        },
        ui::touchUpInside);
}

void ValueRow::setValueText(const std::string& text) {
    value_->setText(text);
    setNeedsLayout();
}

void ValueRow::setRowEnabled(bool enabled) {
    setEnabled(enabled);
    setAlpha(enabled ? 1 : 0.4);
    // Hiding the chevron does not shift the value, since layoutSubviews() reserves its space
    // either way.
    chevron_->setHidden(!enabled);
}

void ValueRow::layoutSubviews() {
    const gfx::Rect area = bounds();
    chevron_->setFrame({area.width() - margin - chevronWidth, 0, chevronWidth, area.height()});
    const double titleWidth = title_->sizeThatFits({area.width(), area.height()}).width;
    title_->setFrame({margin, 0, titleWidth, area.height()});
    const double valueLeft = margin + titleWidth + 8;
    // With a row 320 wide and a title of 100, valueLeft is 124 and the value is 152 wide, ending
    // at 276, one margin before the chevron at 292. A long title would make the width negative,
    // hence the clamp to 0.
    value_->setFrame(
        {valueLeft, 0, std::max(0.0, area.width() - valueLeft - 2 * margin - chevronWidth), area.height()});
}

} // namespace services
