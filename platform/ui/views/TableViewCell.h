#pragma once
// A cell of a table with static content: a view whose subviews come from the storyboard. A tap
// on it selects its row (see TableView); a storyboard segue on the cell runs on selection.
#include "platform/ui/views/View.h"

#include <functional>

namespace ui {

enum class TableViewCellAccessory { none, disclosureIndicator, checkmark };

class TableViewCell : public View {
public:
    explicit TableViewCell(const gfx::Rect& frame = {}) : View(frame) {}
    [[nodiscard]] static std::shared_ptr<TableViewCell> make(const gfx::Rect& frame = {}) {
        return std::make_shared<TableViewCell>(frame);
    }

    static const ClassInfo& staticClassInfo();
    const ClassInfo& classInfo() const override { return staticClassInfo(); }

    TableViewCellAccessory accessoryType() const { return accessory_; }
    void setAccessoryType(TableViewCellAccessory accessory);

    // Runs after the table's delegate has heard of the selection (the storyboard's segue).
    std::function<void(TableViewCell&)> onSelect;

    void draw(DrawingContext& context, const gfx::Rect& rect) override;

private:
    TableViewCellAccessory accessory_ = TableViewCellAccessory::none;
};

} // namespace ui
