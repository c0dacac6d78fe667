#pragma once
// A filled button with rounded corners: a fill colour, an optional border, and a corner radius
// (a negative radius makes a capsule, half the height). It dims while pressed and fades when
// disabled. Screens use it for their secondary actions (back, crop) beside their main button.
#include "platform/ui/views/Button.h"

namespace components {

class StyledButton : public ui::Button {
public:
    static constexpr double highlightedAlpha = 0.6;
    static constexpr double disabledAlpha = 0.4;

    explicit StyledButton(const gfx::Rect& frame = {});
    [[nodiscard]] static std::shared_ptr<StyledButton> make(const gfx::Rect& frame = {}) {
        return std::make_shared<StyledButton>(frame);
    }

    static const ui::ClassInfo& staticClassInfo();
    const ui::ClassInfo& classInfo() const override { return staticClassInfo(); }

    gfx::Color fillColor() const { return fillColor_; }
    void setFillColor(const gfx::Color& color);
    double cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(double radius);
    [[nodiscard]] std::optional<gfx::Color> borderColor() const { return borderColor_; }
    void setBorderColor(std::optional<gfx::Color> color);
    double borderWidth() const { return borderWidth_; }
    void setBorderWidth(double width);

    void layoutSubviews() override;

protected:
    void stateDidChange() override;

private:
    void applyLook();

    gfx::Color fillColor_ = gfx::Color::grey(0.3);
    double cornerRadius_ = 10;
    std::optional<gfx::Color> borderColor_;
    double borderWidth_ = 0;
};

} // namespace components
