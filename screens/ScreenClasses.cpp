#include "screens/ScreenClasses.h"

#include "app/VLTipViewController.h"
#include "kit/KitClasses.h"
#include "platform/ui/ClassRegistry.h"
#include "screens/VLMenuViewController.h"
#include "screens/VLProcessViewController.h"

namespace velmira {

void registerScreenClasses() {
    registerKitClasses();
    auto& registry = ui::ClassRegistry::shared();
    registry.add<VLMenuViewController>("VLMenuViewController");
    registry.add<VLTipViewController>("VLTipViewController");
    registry.add<VLProcessViewController>("VLProcessViewController");
}

} // namespace velmira
