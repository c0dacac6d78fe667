/*
 * Fills the shared class registry so that classes can be found by their names in text: the
 * screens' registrations run first, then two delegates and two screens.
 */
#include "app/ApplicationClasses.h"

#include "app/AppDelegate.h"
#include "app/SceneDelegate.h"
#include "app/VLSettingViewController.h"
#include "app/VLSplashViewController.h"
#include "platform/ui/objects/ClassRegistry.h"
#include "screens/ScreenClasses.h"

namespace velmira {

void registerApplicationClasses() {
    registerScreenClasses();
    auto& registry = ui::ClassRegistry::shared();
    // This text must equal the class name that main hands to the platform.
    registry.add<AppDelegate>("AppDelegate");
    registry.add<SceneDelegate>("SceneDelegate");
    registry.add<VLSplashViewController>("VLSplashViewController");
    registry.add<VLSettingViewController>("VLSettingViewController");
}

} // namespace velmira
