/*
 * Fills the shared class registry, which maps names to classes, with the kit's classes first, then
 * the components, then the screens' own.
 */
#include "screens/ScreenClasses.h"

#include "kit/KitClasses.h"
#include "platform/components/ComponentClasses.h"
#include "platform/ui/objects/ClassRegistry.h"
#include "screens/VLAdjustViewController.h"
#include "screens/VLMenuViewController.h"
#include "screens/VLProcessViewController.h"
#include "screens/VLResultViewController.h"
#include "screens/VLSlider.h"
#include "screens/VLTipViewController.h"

namespace velmira {

void registerScreenClasses() {
    registerKitClasses();
    components::registerComponentClasses();
    auto& registry = ui::ClassRegistry::shared();
    // The text is the name the class is looked up by; VLAdjustViewController's class info repeats
    // the same string, so a rename has to change both.
    registry.add<VLMenuViewController>("VLMenuViewController");
    registry.add<VLTipViewController>("VLTipViewController");
    registry.add<VLProcessViewController>("VLProcessViewController");
    registry.add<VLResultViewController>("VLResultViewController");
    registry.add<VLAdjustViewController>("VLAdjustViewController");
    registry.add<VLSlider>("VLSlider");
}

} // namespace velmira
