#pragma once
// The slider of the adjust screen: the platform slider made invisible and drawn instead as an
// outlined pill with its title on the left, the deviation from the default value as a whole
// percentage on the right (truncated toward zero: 0.999 against 1 is "0%") and a thin circular
// thumb. At every draw it takes its value from the shared configuration by its tag (0
// sharpness, 1 contrast, 2 saturation), so it always shows the value in force.
#include "platform/graphics/Color.h"
#include "platform/ui/objects/Coder.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/layers/Layer.h"
#include "platform/ui/views/Slider.h"

#include <memory>
#include <optional>
#include <string>

namespace velmira {

class VLSlider : public ui::Slider {
public:
    explicit VLSlider(const gfx::Rect& frame = {});
    explicit VLSlider(const ui::Coder&) : VLSlider(gfx::Rect{}) {}
    [[nodiscard]] static std::shared_ptr<VLSlider> make(const gfx::Rect& frame = {}) {
        return std::make_shared<VLSlider>(frame);
    }

    static const ui::ClassInfo& staticClassInfo();
    const ui::ClassInfo& classInfo() const override { return staticClassInfo(); }

    const gfx::Color& color() const { return color_; }
    // Takes effect at the next draw.
    void setColor(const gfx::Color& color) { color_ = color; }
    const std::optional<std::string>& title() const { return title_; }
    void setTitle(std::optional<std::string> title);

    // The plain value setter also shows the new percentage.
    void setValue(float value) override;
    void valueChanged(const std::shared_ptr<ui::Object>& sender);

    void draw(ui::DrawingContext& context, const gfx::Rect& rect) override;
    void configure();
    void updateProgressLabel();

    const std::shared_ptr<ui::Label>& progressLabel() const { return progressLabel_; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ui::Layer>& baseLayer() const { return baseLayer_; }

private:
    void placeSublayer(const std::shared_ptr<ui::Layer>& layer, size_t index);

    gfx::Color color_ = gfx::Color::white();
    std::optional<std::string> title_;
    std::shared_ptr<ui::Layer> baseLayer_;
    std::shared_ptr<ui::Label> progressLabel_;
    std::shared_ptr<ui::Label> titleLabel_;
    // The thumb drawn last, so that it is made again only when its size or colour change.
    double thumbDiameter_ = 0;
    std::optional<gfx::Color> thumbColor_;
};

} // namespace velmira
