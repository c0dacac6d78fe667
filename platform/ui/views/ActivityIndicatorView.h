#pragma once
// The platform's spinning activity indicator: eight spokes around the centre, fading from full
// colour to faint, turning one spoke per eighth of a second while animating. Medium style is
// 20 x 20 points, large 37 x 37. When it hides while stopped, stopping hides it and starting shows it.
#include "platform/ui/views/View.h"

namespace ui {

class ActivityIndicatorView : public View {
public:
    enum class Style { medium, large };

    explicit ActivityIndicatorView(Style style = Style::medium);
    [[nodiscard]] static std::shared_ptr<ActivityIndicatorView> make(Style style = Style::medium) {
        return std::make_shared<ActivityIndicatorView>(style);
    }

    static const ClassInfo& staticClassInfo();
    const ClassInfo& classInfo() const override { return staticClassInfo(); }

    Style style() const { return style_; }
    void setStyle(Style style);
    gfx::Color color() const { return color_; }
    void setColor(const gfx::Color& color);
    bool hidesWhenStopped() const { return hidesWhenStopped_; }
    void setHidesWhenStopped(bool hides);
    bool isAnimating() const { return animating_; }
    void startAnimating();
    void stopAnimating();

    static gfx::Size sizeFor(Style style) { return style == Style::large ? gfx::Size{37, 37} : gfx::Size{20, 20}; }
    gfx::Size sizeThatFits(gfx::Size) const override { return sizeFor(style_); }
    gfx::Size intrinsicContentSize() const override { return sizeFor(style_); }
    void layoutSubviews() override;

private:
    void rebuildSpokes();

    Style style_;
    gfx::Color color_ = gfx::Color::systemGray();
    bool hidesWhenStopped_ = true;
    bool animating_ = false;
    std::shared_ptr<Layer> spokes_;
};

} // namespace ui
