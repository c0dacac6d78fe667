#pragma once
// A toolbar: a bar along an edge of the screen. It draws its own background in its drawing pass:
// the bar tint colour, or the platform's light bar colour (see-through while translucent), with a
// hairline along its top edge. Subclasses that draw nothing show no bar at all.
#include "platform/ui/views/View.h"

namespace ui {

class Toolbar : public View {
public:
    explicit Toolbar(const gfx::Rect& frame = {}) : View(frame) {}
    [[nodiscard]] static std::shared_ptr<Toolbar> make(const gfx::Rect& frame = {}) {
        return std::make_shared<Toolbar>(frame);
    }

    static const ClassInfo& staticClassInfo();
    const ClassInfo& classInfo() const override { return staticClassInfo(); }

    [[nodiscard]] std::optional<gfx::Color> barTintColor() const { return barTintColor_; }
    void setBarTintColor(std::optional<gfx::Color> color);
    bool isTranslucent() const { return translucent_; }
    void setTranslucent(bool translucent);

    gfx::Size sizeThatFits(gfx::Size size) const override { return {size.width, 44}; }
    void draw(DrawingContext& context, const gfx::Rect& rect) override;

private:
    std::optional<gfx::Color> barTintColor_;
    bool translucent_ = true;
};

} // namespace ui
