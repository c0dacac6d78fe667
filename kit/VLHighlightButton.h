#pragma once
// A button that changes its background colour while pressed: pressing animates to the highlighted
// colour and releasing back to the normal one, each over highlightDuration (0.25 s) with the
// platform's default animation options. A state without a colour set changes nothing. A negative
// corner radius rounds the button by half its height at the time it is set.
#include "platform/ui/views/Button.h"

namespace velmira {

class VLHighlightButton : public ui::Button {
public:
    explicit VLHighlightButton(const gfx::Rect& frame = {}) : Button(frame) {}
    [[nodiscard]] static std::shared_ptr<VLHighlightButton> make(const gfx::Rect& frame = {}) {
        return std::make_shared<VLHighlightButton>(frame);
    }

    static const ui::ClassInfo& staticClassInfo();
    const ui::ClassInfo& classInfo() const override { return staticClassInfo(); }

    [[nodiscard]] std::optional<gfx::Color> normalBackgroundColor() const { return normalBackgroundColor_; }
    void setNormalBackgroundColor(std::optional<gfx::Color> color);
    [[nodiscard]] std::optional<gfx::Color> highlightedBackgroundColor() const { return highlightedBackgroundColor_; }
    void setHighlightedBackgroundColor(std::optional<gfx::Color> color) { highlightedBackgroundColor_ = color; }
    double cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(double radius);
    void setHighlighted(bool highlighted) override;

    void animateHighlight(bool wasHighlighted);

    double highlightDuration = 0.25;

private:
    std::optional<gfx::Color> normalBackgroundColor_;
    std::optional<gfx::Color> highlightedBackgroundColor_;
    double cornerRadius_ = 0;
};

} // namespace velmira
