/*
 * Keeps three border values beside the button and exposes them through plain accessors, which the
 * class info in turn offers by name.
 */
#pragma once
// A button with a rounded border whose settings reach the layer only when it is drawn.
#include "platform/ui/views/Button.h"

namespace velmira {

class BorderButton : public ui::Button {
public:
    explicit BorderButton(const gfx::Rect& frame = {}) : Button(frame) {}
    [[nodiscard]] static std::shared_ptr<BorderButton> make(const gfx::Rect& frame = {}) {
        return std::make_shared<BorderButton>(frame);
    }

    // The class info is static so that a subclass or registry can reach it without an instance;
    // classInfo gives the same object through a base reference.
    static const ui::ClassInfo& staticClassInfo();
    const ui::ClassInfo& classInfo() const override { return staticClassInfo(); }

    double cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(double radius) { cornerRadius_ = radius; }
    gfx::Color borderColor() const { return borderColor_; }
    void setBorderColor(const gfx::Color& color) { borderColor_ = color; }
    double borderWidth() const { return borderWidth_; }
    void setBorderWidth(double width) { borderWidth_ = width; }

    void draw(ui::DrawingContext& context, const gfx::Rect& rect) override;

private:
    // With these defaults the corners are square and no border shows.
    double cornerRadius_ = 0;
    gfx::Color borderColor_ = gfx::Color::clear();
    double borderWidth_ = 0;
};

} // namespace velmira
