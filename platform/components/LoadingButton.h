#pragma once
// A button that can show that work is under way: startAnimation() puts an indeterminate
// animation in place of its title and image, stopAnimation() brings them back. The button stays
// enabled while animating, so the screen decides what a second tap means (isAnimating() tells).
// The animation's look is a style set once, usually when the screen loads:
//   spinner  the platform's activity indicator, in the title's colour
//   arc      a three-quarter circle turning once a second
#include "platform/ui/views/ActivityIndicatorView.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/layers/ShapeLayer.h"

namespace components {

class LoadingButton : public ui::Button {
public:
    enum class IndicatorStyle { spinner, arc };
    static constexpr double arcTurnDuration = 1.0;

    explicit LoadingButton(const gfx::Rect& frame = {});
    [[nodiscard]] static std::shared_ptr<LoadingButton> make(const gfx::Rect& frame = {}) {
        return std::make_shared<LoadingButton>(frame);
    }

    static const ui::ClassInfo& staticClassInfo();
    const ui::ClassInfo& classInfo() const override { return staticClassInfo(); }
    static const ui::EnumNames<IndicatorStyle>& indicatorStyleNames();

    IndicatorStyle indicatorStyle() const { return style_; }
    // Ignored while animating: the style is set before the first run.
    void setIndicatorStyle(IndicatorStyle style);

    void startAnimation();
    void stopAnimation();
    bool isAnimating() const { return animating_; }

    void layoutSubviews() override;

private:
    IndicatorStyle style_ = IndicatorStyle::spinner;
    bool animating_ = false;
    std::shared_ptr<ui::ActivityIndicatorView> spinner_;
    std::shared_ptr<ui::ShapeLayer> arc_;
};

} // namespace components
