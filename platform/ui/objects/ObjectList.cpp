/*
 * Gives the list a class name; it registers no properties of its own.
 */
#include "platform/ui/objects/ObjectList.h"

namespace ui {

const ClassInfo& ObjectList::staticClassInfo() {
    static const ClassInfo info("ObjectList", &Object::staticClassInfo());
    return info;
}

} // namespace ui
