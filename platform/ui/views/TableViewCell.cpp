/*
 * Draws a cell's accessory, a grey chevron or a check mark in the tint colour, as one stroked line
 * near the right edge. Changing the accessory asks for a new drawing, and the path is worked out
 * from the bounds each time.
 */
#include "platform/ui/views/TableViewCell.h"

#include "platform/ui/layers/DrawingContext.h"

namespace ui {

const ClassInfo& TableViewCell::staticClassInfo() {
    static const ClassInfo info = [] {
        static const EnumNames<TableViewCellAccessory> accessories = {
            {TableViewCellAccessory::none, "none"},
            {TableViewCellAccessory::disclosureIndicator, "disclosureIndicator"},
            {TableViewCellAccessory::checkmark, "checkmark"}};
        ClassInfo c("TableViewCell", &View::staticClassInfo());
        c.enumProperty<TableViewCell>("accessoryType", accessories, &TableViewCell::accessoryType,
                                      &TableViewCell::setAccessoryType);
        return c;
    }();
    return info;
}

void TableViewCell::setAccessoryType(TableViewCellAccessory accessory) {
    if (accessory_ == accessory)
        return;
    accessory_ = accessory;
    setNeedsDisplay();
}

void TableViewCell::draw(DrawingContext& context, const gfx::Rect&) {
    if (accessory_ == TableViewCellAccessory::none)
        return;
    // A small chevron or check mark at the trailing edge.
    gfx::Rect b = bounds();
    // Both shapes hang on a point 20 in from the right edge at mid height. In a 320 by 44 cell
    // that is (300, 22), so the chevron runs (296, 15), (302, 22), (296, 29).
    double x = b.maxX() - 20, y = b.midY();
    gfx::BezierPath path;
    if (accessory_ == TableViewCellAccessory::disclosureIndicator) {
        path.moveTo({x - 4, y - 7});
        path.lineTo({x + 2, y});
        path.lineTo({x - 4, y + 7});
    } else {
        path.moveTo({x - 8, y});
        path.lineTo({x - 3, y + 5});
        path.lineTo({x + 5, y - 6});
    }
    context.stroke(path, accessory_ == TableViewCellAccessory::checkmark ? tintColor() : gfx::Color{0.7, 0.7, 0.75, 1},
                   2, gfx::LineCap::round, gfx::LineJoin::round);
}

} // namespace ui
