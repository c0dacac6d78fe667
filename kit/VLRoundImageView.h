#pragma once
// An image view that can be round: with `round` on it clips to its bounds and takes the corner
// radius `roundRaius`, or a quarter of its width plus height when that is 0; with `round` off its
// corners are square. The corners are worked out again on every frame change and every change of
// `round`; setting `roundRaius` while round applies it at once, 0 included.
#include "platform/ui/views/ImageView.h"

namespace velmira {

class VLRoundImageView : public ui::ImageView {
public:
    explicit VLRoundImageView(const gfx::Rect& frame = {}) : ImageView(frame) {}
    explicit VLRoundImageView(std::shared_ptr<ui::Image> image, std::shared_ptr<ui::Image> highlightedImage = nullptr)
        : ImageView(std::move(image), std::move(highlightedImage)) {}
    [[nodiscard]] static std::shared_ptr<VLRoundImageView> make(const gfx::Rect& frame = {}) {
        return std::make_shared<VLRoundImageView>(frame);
    }

    static const ui::ClassInfo& staticClassInfo();
    const ui::ClassInfo& classInfo() const override { return staticClassInfo(); }

    bool round() const { return _round; }
    void setRound(bool round);
    double roundRaius() const { return _roundRadius; }
    void setRoundRaius(double radius);
    gfx::Color borderColor() const { return _borderColor; }
    void setBorderColor(const gfx::Color& color);
    double borderWidth() const { return _borderWidth; }
    void setBorderWidth(double width);
    void setFrame(const gfx::Rect& frame) override;

    void updateCorners();

private:
    bool _round = false;
    gfx::Color _borderColor = gfx::Color::clear();
    double _borderWidth = 0;
    double _roundRadius = 0;
};

} // namespace velmira
