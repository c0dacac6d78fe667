// The post-save step: saves are counted across runs, and the second one asks the platform for
// the review prompt (which it may or may not show). Counting ends there.
#include "screens/VLResultViewController.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/services/ReviewRequest.h"
#include "platform/ui/application/Application.h"
#include "platform/ui/application/WindowScene.h"

namespace velmira {

void VLResultViewController::showPostSaveAdOrReview() {
    auto& defaults = foundation::UserDefaults::standard();
    if (defaults.boolForKey("review"))
        return;
    auto count = defaults.integerForKey("saveDisplayCount");
    if (count == 2)
        return;
    if (count == 1) {
        auto& scenes = ui::Application::shared().connectedScenes();
        if (!scenes.empty() && scenes.front())
            services::ReviewRequest::requestReview(scenes.front());
        defaults.setInteger("saveDisplayCount", 2);
        return;
    }
    defaults.setInteger("saveDisplayCount", 1);
}

} // namespace velmira
