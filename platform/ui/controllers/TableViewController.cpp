/*
 * Gives a controller a table view that reports row selections to it, using the storyboard's view
 * if there is one.
 */
#include "platform/ui/controllers/TableViewController.h"

#include "platform/ui/views/Screen.h"

namespace ui {

const ClassInfo& TableViewController::staticClassInfo() {
    static const ClassInfo info("TableViewController", &ViewController::staticClassInfo());
    return info;
}

void TableViewController::loadView() {
    ViewController::loadView();
    if (!viewIfLoaded())
        setView(TableView::make(Screen::main().bounds()));
    // A storyboard view that is not a table is kept, without a delegate.
    if (auto table = std::dynamic_pointer_cast<TableView>(viewIfLoaded()))
        table->setDelegate(std::static_pointer_cast<TableViewDelegate>(
            std::static_pointer_cast<TableViewController>(shared_from_this())));
}

} // namespace ui
