/*
 * Builds the class description of alert actions once, under Object's.
 */
#include "platform/ui/controllers/AlertAction.h"

namespace ui {

const ClassInfo& AlertAction::staticClassInfo() {
    static const ClassInfo info("AlertAction", &Object::staticClassInfo());
    return info;
}

} // namespace ui
