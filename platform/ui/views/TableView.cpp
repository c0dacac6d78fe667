/*
 * Stacks the cells of its sections from top to bottom, with small captions for headers and
 * footers, and turns a finished touch into a selected row. addSection() makes the cells subviews;
 * layoutSubviews() gives them their frames and sets the content size. touchesEnded() looks a row
 * up by those frames and hands it to selectRow(), so a hit depends on the last layout.
 */
#include "platform/ui/views/TableView.h"

namespace ui {

const ClassInfo& TableView::staticClassInfo() {
    static const ClassInfo info = [] {
        static const EnumNames<TableViewStyle> styles = {{TableViewStyle::plain, "plain"},
                                                         {TableViewStyle::grouped, "grouped"},
                                                         {TableViewStyle::insetGrouped, "insetGrouped"}};
        ClassInfo c("TableView", &ScrollView::staticClassInfo());
        c.enumProperty<TableView>("style", styles, &TableView::style, &TableView::setStyle)
            .property<TableView>("rowHeight", &TableView::rowHeight, &TableView::setRowHeight);
        return c;
    }();
    return info;
}

TableView::TableView(const gfx::Rect& frame, TableViewStyle style) : ScrollView(frame), style_(style) {
    if (style_ != TableViewStyle::plain)
        setBackgroundColor(gfx::Color{0.95, 0.95, 0.97, 1});
}

void TableView::setStyle(TableViewStyle style) {
    style_ = style;
    setNeedsLayout();
}

void TableView::setRowHeight(double height) {
    rowHeight_ = height;
    setNeedsLayout();
}

void TableView::addSection(std::shared_ptr<TableSection> section) {
    if (!section)
        return;
    // A section needs its cells before it is added, because this is where they become subviews of
    // the table.
    for (auto& cell : section->cells())
        addSubview(cell);
    sections_.push_back(std::move(section));
    setNeedsLayout();
}

int TableView::numberOfRows(int section) const {
    return section >= 0 && section < numberOfSections() ? int(sections_[size_t(section)]->cells().size()) : 0;
}

// A section out of range has 0 rows, so the row check also guards the section index.
std::shared_ptr<TableViewCell> TableView::cellForRow(IndexPath p) const {
    if (p.row < 0 || p.row >= numberOfRows(p.section))
        return nullptr;
    return sections_[size_t(p.section)]->cells()[size_t(p.row)];
}

std::optional<IndexPath> TableView::indexPath(const TableViewCell& cell) const {
    for (int s = 0; s < numberOfSections(); ++s)
        for (int r = 0; r < numberOfRows(s); ++r)
            if (cellForRow({s, r}).get() == &cell)
                return IndexPath{s, r};
    return std::nullopt;
}

std::optional<IndexPath> TableView::indexPathForRow(gfx::Point point) const {
    for (int s = 0; s < numberOfSections(); ++s)
        for (int r = 0; r < numberOfRows(s); ++r) {
            auto cell = cellForRow({s, r});
            if (!cell->isHidden() && cell->frame().contains(point))
                return IndexPath{s, r};
        }
    return std::nullopt;
}

// `cell` holds its own reference, so the cell is still there for onSelect even if the delegate
// drops it from the table.
void TableView::selectRow(IndexPath p) {
    auto cell = cellForRow(p);
    if (!cell)
        return;
    if (auto d = tableDelegate())
        d->tableViewDidSelectRow(*this, p);
    if (cell->onSelect)
        cell->onSelect(*cell);
}

void TableView::layoutSubviews() {
    // Captions are made anew in each layout, so the old labels must go first or they would pile
    // up.
    for (auto& caption : captions_)
        caption->removeFromSuperview();
    captions_.clear();
    bool grouped = style_ != TableViewStyle::plain;
    double inset = style_ == TableViewStyle::insetGrouped ? 16 : 0;
    double width = bounds().width();
    double y = grouped ? 18 : 0;
    auto caption = [&](const std::string& text) {
        auto label = Label::make({inset + 16, y, width - 2 * inset - 32, 28});
        label->setText(text);
        label->setFont(gfx::Font::systemFont(13));
        label->setTextColor({0.43, 0.43, 0.45, 1});
        addSubview(label);
        captions_.push_back(label);
        y += 28;
    };
    for (auto& section : sections_) {
        if (section->header())
            caption(*section->header());
        // Inset-grouped and 320 wide, a first section without header and one cell without height:
        // the cell gets {16, 18, 288, 44}, y goes to 62, and the 35 after the section makes the
        // content 97 high.
        for (auto& cell : section->cells()) {
            double h = cell->bounds().height() > 0 ? cell->bounds().height() : rowHeight_;
            cell->setFrame({inset, y, width - 2 * inset, h});
            y += h;
        }
        if (section->footer())
            caption(*section->footer());
        y += grouped ? 35 : 0;
    }
    setContentSize({width, y});
}

void TableView::touchesEnded(const Touches& touches, const Event&) {
    if (touches.empty())
        return;
    if (auto p = indexPathForRow(touches.front()->location(this)))
        selectRow(*p);
}

} // namespace ui
