#pragma once
// A controller whose view is a table (from its storyboard scene, or an empty inset-grouped table)
// and which is the table's delegate: a row selection reaches tableViewDidSelectRow().
#include "platform/ui/views/TableView.h"
#include "platform/ui/controllers/ViewController.h"

namespace ui {

class TableViewController : public ViewController, public TableViewDelegate {
public:
    static const ClassInfo& staticClassInfo();
    const ClassInfo& classInfo() const override { return staticClassInfo(); }

    std::shared_ptr<TableView> tableView() { return std::dynamic_pointer_cast<TableView>(view()); }

    void loadView() override;
    void tableViewDidSelectRow(TableView&, IndexPath) override {}
};

} // namespace ui
