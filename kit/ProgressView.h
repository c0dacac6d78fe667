#pragma once
// The heads-up display's progress ring: a thin full ring, a thick arc just inside it that grows
// clockwise from the top as the progress rises, and the percentage as centred text. Every drawing
// pass rebuilds ring, arc and label from the current frame; setProgress() animates the arc from
// the value it was given last (not from what is on screen) and sets the text.
#include "platform/ui/views/Label.h"
#include "platform/ui/layers/ShapeLayer.h"
#include "platform/ui/views/View.h"

#include <memory>
#include <string>

namespace velmira {

class ProgressView : public ui::View {
public:
    explicit ProgressView(const gfx::Rect& frame = {});
    [[nodiscard]] static std::shared_ptr<ProgressView> make(const gfx::Rect& frame = {}) {
        return std::make_shared<ProgressView>(frame);
    }

    static const ui::ClassInfo& staticClassInfo();
    const ui::ClassInfo& classInfo() const override { return staticClassInfo(); }

    void draw(ui::DrawingContext& context, const gfx::Rect& rect) override;

    // Lays the ring, the arc and the label out in the current frame; the arc's own stroke end is
    // 0, so only its animation shows it.
    void layoutRing();
    // Animates the arc from the stored progress to VALUE over DURATION seconds, stores VALUE and
    // shows its percentage. VALUE is not clamped.
    void setProgress(double value, double duration);

    // The text for a value: its percentage truncated toward zero, then "%". A value whose
    // percentage is not a number reads "0%"; one beyond the integer range reads as the nearest
    // end of it.
    static std::string percentageText(double value);

    gfx::Color color = gfx::Color::systemBackground();
    double progress = 0;
    const std::shared_ptr<ui::ShapeLayer> layerCircle = ui::ShapeLayer::make();
    const std::shared_ptr<ui::ShapeLayer> layerProgress = ui::ShapeLayer::make();
    const std::shared_ptr<ui::Label> labelPercentage = ui::Label::make();
};

} // namespace velmira
