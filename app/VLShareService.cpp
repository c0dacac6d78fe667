/*
 * Opens a mail composer on a given screen and closes it through the composer's delegate callback.
 * One shared instance serves as the delegate of every composer, so callers need to keep nothing
 * alive themselves.
 */
#include "app/VLShareService.h"

#include "platform/ui/controllers/ViewController.h"

namespace velmira {

const ui::ClassInfo& VLShareService::staticClassInfo() {
    static const ui::ClassInfo info("VLShareService", &Object::staticClassInfo());
    return info;
}

VLShareService& VLShareService::shared() {
    // Held by a shared pointer so that composers can refer to it weakly as their delegate.
    static const std::shared_ptr<VLShareService> instance = std::make_shared<VLShareService>();
    return *instance;
}

void VLShareService::sendMail(const std::vector<std::string>& to, const std::string& subject,
                              const std::shared_ptr<ui::Object>& from) {
    // A null presenter is a normal case: the settings screen passes a weak pointer's lock(), which
    // is null once that screen is gone.
    if (!services::MailComposeViewController::canSendMail() || !from)
        return;
    auto composer = std::make_shared<services::MailComposeViewController>();
    // shared_from_this() needs the instance to be owned by a shared pointer, which shared()
    // ensures; the cast then reaches the delegate interface.
    composer->setMailComposeDelegate(
        std::dynamic_pointer_cast<services::MailComposeViewControllerDelegate>(shared().shared_from_this()));
    composer->setToRecipients(to);
    composer->setSubject(subject);
    if (auto screen = std::dynamic_pointer_cast<ui::ViewController>(from))
        screen->present(composer, true);
}

// The controller passed in is the one to close, so no record of open composers is needed; result
// and error are both ignored.
void VLShareService::mailComposeControllerDidFinish(services::MailComposeViewController& controller,
                                                    services::MailComposeResult,
                                                    const std::optional<services::Error>&) {
    controller.dismiss(true);
}

} // namespace velmira
