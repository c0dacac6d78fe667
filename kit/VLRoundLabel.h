#pragma once
// A small rounded tag label that sizes its width to its text: grey text of size 10, centred, on
// one line, in a thin grey rounded outline. Every text change sets the frame's width to the
// measured text plus 20 and replaces its one width constraint with a new one of that width.
#include "platform/ui/objects/Coder.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/LayoutConstraint.h"

namespace velmira {

class VLRoundLabel : public ui::Label {
public:
    explicit VLRoundLabel(const gfx::Rect& frame = {});
    // From a scene file: the file's properties first, then the set-up, as every initialiser ends.
    explicit VLRoundLabel(const ui::Coder&) {}
    void initWithCoder(const ui::Coder& coder) override;
    [[nodiscard]] static std::shared_ptr<VLRoundLabel> make(const gfx::Rect& frame = {}) {
        return std::make_shared<VLRoundLabel>(frame);
    }

    static const ui::ClassInfo& staticClassInfo();
    const ui::ClassInfo& classInfo() const override { return staticClassInfo(); }

    void setText(std::optional<std::string> text) override;
    double cornerRadius() const { return layer()->cornerRadius(); }
    // Clips to the bounds exactly when the radius is above 0.
    void setCornerRadius(double radius);
    double borderWidth() const { return layer()->borderWidth(); }
    void setBorderWidth(double width) { layer()->setBorderWidth(width); }
    [[nodiscard]] std::optional<gfx::Color> borderColor() const { return layer()->borderColor(); }
    void setBorderColor(std::optional<gfx::Color> color) { layer()->setBorderColor(color); }

    // What the layout designer runs to preview the label.
    void prepareForInterfaceBuilder() { setupRoundLabel(); }
    void setupRoundLabel();
    void fitWidth(const std::optional<std::string>& text);
    double measuredWidth(const std::string& text) const;

    const std::shared_ptr<ui::LayoutConstraint>& calculatedWidthAnchor() const { return calculatedWidthAnchor_; }

private:
    std::shared_ptr<ui::LayoutConstraint> calculatedWidthAnchor_;
};

} // namespace velmira
