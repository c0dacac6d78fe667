/*
 * Registers a section's header and footer texts as named properties, in a table built once on
 * first use; the cells are not registered.
 */
#include "platform/ui/views/TableSection.h"

namespace ui {

const ClassInfo& TableSection::staticClassInfo() {
    static const ClassInfo info = [] {
        ClassInfo c("TableSection", &Object::staticClassInfo());
        c.property<TableSection>("header", &TableSection::header, &TableSection::setHeader)
            .property<TableSection>("footer", &TableSection::footer, &TableSection::setFooter);
        return c;
    }();
    return info;
}

} // namespace ui
