#pragma once
// A layer that draws a path: filled with its fill colour (black unless set, none for no fill) and
// stroked with its stroke colour (none by default) at its line width, with caps and joins. Only
// the stretch of the path between strokeStart and strokeEnd (fractions of its length) is stroked.
#include "platform/graphics/BezierPath.h"
#include "platform/ui/layers/Layer.h"

namespace ui {

class ShapeLayer : public Layer {
public:
    [[nodiscard]] static std::shared_ptr<ShapeLayer> make() { return std::make_shared<ShapeLayer>(); }

    static const ClassInfo& staticClassInfo();
    const ClassInfo& classInfo() const override { return staticClassInfo(); }

    const std::optional<gfx::BezierPath>& path() const { return path_; }
    void setPath(std::optional<gfx::BezierPath> path) { path_ = std::move(path); }
    [[nodiscard]] std::optional<gfx::Color> fillColor() const { return state_.fillColor; }
    void setFillColor(std::optional<gfx::Color> color) { state_.fillColor = color; }
    [[nodiscard]] std::optional<gfx::Color> strokeColor() const { return state_.strokeColor; }
    void setStrokeColor(std::optional<gfx::Color> color) { state_.strokeColor = color; }
    double lineWidth() const { return state_.lineWidth; }
    void setLineWidth(double width) { state_.lineWidth = width; }
    double strokeStart() const { return state_.strokeStart; }
    void setStrokeStart(double start) { state_.strokeStart = start; }
    double strokeEnd() const { return state_.strokeEnd; }
    void setStrokeEnd(double end) { state_.strokeEnd = end; }
    gfx::LineCap lineCap() const { return lineCap_; }
    void setLineCap(gfx::LineCap cap) { lineCap_ = cap; }
    gfx::LineJoin lineJoin() const { return lineJoin_; }
    void setLineJoin(gfx::LineJoin join) { lineJoin_ = join; }
    bool usesEvenOddFill() const { return evenOdd_; }
    void setUsesEvenOddFill(bool evenOdd) { evenOdd_ = evenOdd; }

private:
    std::optional<gfx::BezierPath> path_;
    gfx::LineCap lineCap_ = gfx::LineCap::butt;
    gfx::LineJoin lineJoin_ = gfx::LineJoin::miter;
    bool evenOdd_ = false;
};

} // namespace ui
