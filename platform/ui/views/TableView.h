#pragma once
// A table with static content: sections of cells stacked from the top, each cell as high as its
// own frame (rowHeight when it has none) and as wide as the table (inset by 16 points on each
// side in the inset-grouped style). Headers and footers show as small grey texts. A hidden cell
// keeps its place but cannot be selected. A tap on a cell (one that no pan turned into a scroll)
// selects its row: the delegate hears of it, then the cell's own onSelect runs.
#include "platform/ui/views/Label.h"
#include "platform/ui/views/ScrollView.h"
#include "platform/ui/views/TableSection.h"

namespace ui {

class TableView;

struct IndexPath {
    int section = 0;
    int row = 0;
    friend bool operator==(const IndexPath&, const IndexPath&) = default;
};

class TableViewDelegate : public ScrollViewDelegate {
public:
    virtual void tableViewDidSelectRow(TableView&, IndexPath) {}
};

enum class TableViewStyle { plain, grouped, insetGrouped };

class TableView : public ScrollView {
public:
    static constexpr double defaultRowHeight = 44;

    explicit TableView(const gfx::Rect& frame = {}, TableViewStyle style = TableViewStyle::insetGrouped);
    [[nodiscard]] static std::shared_ptr<TableView> make(const gfx::Rect& frame = {},
                                                         TableViewStyle style = TableViewStyle::insetGrouped) {
        return std::make_shared<TableView>(frame, style);
    }

    static const ClassInfo& staticClassInfo();
    const ClassInfo& classInfo() const override { return staticClassInfo(); }

    TableViewStyle style() const { return style_; }
    void setStyle(TableViewStyle style);
    double rowHeight() const { return rowHeight_; }
    void setRowHeight(double height);
    std::shared_ptr<TableViewDelegate> tableDelegate() const {
        return std::dynamic_pointer_cast<TableViewDelegate>(delegate());
    }

    const std::vector<std::shared_ptr<TableSection>>& sections() const { return sections_; }
    void addSection(std::shared_ptr<TableSection> section);
    int numberOfSections() const { return int(sections_.size()); }
    int numberOfRows(int section) const;
    std::shared_ptr<TableViewCell> cellForRow(IndexPath indexPath) const;
    [[nodiscard]] std::optional<IndexPath> indexPath(const TableViewCell& cell) const;
    // The row under a point of the table (in its coordinates), hidden cells left out.
    [[nodiscard]] std::optional<IndexPath> indexPathForRow(gfx::Point point) const;
    void selectRow(IndexPath indexPath);

    void layoutSubviews() override;
    void touchesEnded(const Touches& touches, const Event& event) override;

private:
    TableViewStyle style_;
    double rowHeight_ = defaultRowHeight;
    std::vector<std::shared_ptr<TableSection>> sections_;
    std::vector<std::shared_ptr<Label>> captions_;
};

} // namespace ui
