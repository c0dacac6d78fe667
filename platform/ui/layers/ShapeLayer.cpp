/*
 * Publishes a shape layer's paint and stroke settings by name, so key-value setting can reach them
 * alongside what Layer registers. The table is built on the first call and shared by all instances
 * afterwards.
 */
#include "platform/ui/layers/ShapeLayer.h"

namespace ui {

const ClassInfo& ShapeLayer::staticClassInfo() {
    static const ClassInfo info = [] {
        // The accessors built by enumProperty() capture their own copy of this table. Setting
        // "lineCap" to "round" looks the text up here, and reading it back gives "round" again.
        static const EnumNames<gfx::LineCap> caps = {
            {gfx::LineCap::butt, "butt"}, {gfx::LineCap::round, "round"}, {gfx::LineCap::square, "square"}};
        static const EnumNames<gfx::LineJoin> joins = {
            {gfx::LineJoin::miter, "miter"}, {gfx::LineJoin::round, "round"}, {gfx::LineJoin::bevel, "bevel"}};
        ClassInfo c("ShapeLayer", &Layer::staticClassInfo());
        c.property<ShapeLayer>("fillColor", &ShapeLayer::fillColor, &ShapeLayer::setFillColor)
            .property<ShapeLayer>("strokeColor", &ShapeLayer::strokeColor, &ShapeLayer::setStrokeColor)
            .property<ShapeLayer>("lineWidth", &ShapeLayer::lineWidth, &ShapeLayer::setLineWidth)
            .property<ShapeLayer>("strokeStart", &ShapeLayer::strokeStart, &ShapeLayer::setStrokeStart)
            .property<ShapeLayer>("strokeEnd", &ShapeLayer::strokeEnd, &ShapeLayer::setStrokeEnd)
            .enumProperty<ShapeLayer>("lineCap", caps, &ShapeLayer::lineCap, &ShapeLayer::setLineCap)
            .enumProperty<ShapeLayer>("lineJoin", joins, &ShapeLayer::lineJoin, &ShapeLayer::setLineJoin);
        return c;
    }();
    return info;
}

} // namespace ui
