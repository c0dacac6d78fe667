/*
 * Enters the component views in the shared class registry under fixed names; this has to happen
 * before a scene file that uses one of those names is loaded.
 */
#include "platform/components/ComponentClasses.h"

#include "platform/components/AnimatableView.h"
#include "platform/components/LoadingButton.h"
#include "platform/components/SegmentedControl.h"
#include "platform/components/StyledButton.h"
#include "platform/ui/objects/ClassRegistry.h"

namespace components {

void registerComponentClasses() {
    auto& registry = ui::ClassRegistry::shared();
    registry.add<SegmentedControl>("SegmentedControl");
    registry.add<LoadingButton>("LoadingButton");
    registry.add<StyledButton>("StyledButton");
    registry.add<AnimatableView>("AnimatableView");
}

} // namespace components
