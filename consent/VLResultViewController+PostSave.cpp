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
    // Stepped as the file holds it now: two windows saving at once count two saves. 2 stays;
    // after 1 comes 2, with the review request; any other count starts again at 1.
    const auto count = defaults.updateInteger(
        "saveDisplayCount", [](std::int64_t count) -> std::int64_t { return count == 1 || count == 2 ? 2 : 1; });
    if (count != 1)
        return;
    auto& scenes = ui::Application::shared().connectedScenes();
    if (!scenes.empty() && scenes.front())
        services::ReviewRequest::requestReview(scenes.front());
}

} // namespace velmira
