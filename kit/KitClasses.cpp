/*
 * Fills the shared class registry with the kit's controls, each under its class name. It has to
 * run before a scene file that names one of them is loaded.
 */
#include "kit/KitClasses.h"

#include "kit/BorderButton.h"
#include "kit/BorderLabel.h"
#include "kit/TransparentToolbar.h"
#include "kit/VLHighlightButton.h"
#include "kit/VLRoundImageView.h"
#include "kit/VLRoundLabel.h"
#include "kit/VLRoundUIView.h"
#include "platform/ui/objects/ClassRegistry.h"

namespace velmira {

void registerKitClasses() {
    auto& registry = ui::ClassRegistry::shared();
    registry.add("TransparentToolbar", []() -> std::shared_ptr<ui::Object> { TransparentToolbar::decode(); });
    // The string is the lookup key, so renaming a class here also means changing the scene files
    // that use it.
    registry.add<VLRoundUIView>("VLRoundUIView");
    registry.add<VLRoundLabel>("VLRoundLabel");
    registry.add<BorderLabel>("BorderLabel");
    registry.add<BorderButton>("BorderButton");
    registry.add<VLRoundImageView>("VLRoundImageView");
    registry.add<VLHighlightButton>("VLHighlightButton");
}

} // namespace velmira
