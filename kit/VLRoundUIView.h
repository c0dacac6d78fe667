#pragma once
// A view with rounded corners, any of which can be left square: every property lives on the
// layer (its corner radius and its masked-corner bits: 1 top left, 2 top right, 4 bottom left,
// 8 bottom right; all four are set until one is cleared).
#include "platform/components/AnimatableView.h"

namespace velmira {

class VLRoundUIView : public components::AnimatableView {
public:
    explicit VLRoundUIView(const gfx::Rect& frame = {}) : AnimatableView(frame) {}
    [[nodiscard]] static std::shared_ptr<VLRoundUIView> make(const gfx::Rect& frame = {}) {
        return std::make_shared<VLRoundUIView>(frame);
    }

    static const ui::ClassInfo& staticClassInfo();
    const ui::ClassInfo& classInfo() const override { return staticClassInfo(); }

    double cornerRadius() const { return layer()->cornerRadius(); }
    void setCornerRadius(double radius) { layer()->setCornerRadius(radius); }
    bool cropTopRightCorner() const { return corner(ui::maxXMinYCorner); }
    void setCropTopRightCorner(bool on) { setCorner(ui::maxXMinYCorner, on); }
    bool cropTopLeftCorner() const { return corner(ui::minXMinYCorner); }
    void setCropTopLeftCorner(bool on) { setCorner(ui::minXMinYCorner, on); }
    bool cropBottomRightCorner() const { return corner(ui::maxXMaxYCorner); }
    void setCropBottomRightCorner(bool on) { setCorner(ui::maxXMaxYCorner, on); }
    bool cropBottomLeftCorner() const { return corner(ui::minXMaxYCorner); }
    void setCropBottomLeftCorner(bool on) { setCorner(ui::minXMaxYCorner, on); }

private:
    bool corner(unsigned bit) const { return (layer()->maskedCorners() & bit) != 0; }
    void setCorner(unsigned bit, bool on) {
        unsigned mask = layer()->maskedCorners();
        layer()->setMaskedCorners(on ? mask | bit : mask & ~bit);
    }
};

} // namespace velmira
