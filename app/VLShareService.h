#pragma once
// Support mail: opens the mail composer with the recipients and the subject filled in, and closes
// it again whatever outcome the composer reports (sent, saved, cancelled, failed). A hand-off to
// the desktop's mail client that fails is not an outcome: the composer stays open with the
// user's text and says so itself. The shared instance is the delegate of every composer it opens
// and keeps no state. Main thread only.
#include "platform/services/MailComposeViewController.h"
#include "platform/ui/objects/Object.h"

#include <memory>
#include <string>
#include <vector>

namespace velmira {

class VLShareService : public ui::Object, public services::MailComposeViewControllerDelegate {
public:
    static const ui::ClassInfo& staticClassInfo();
    const ui::ClassInfo& classInfo() const override { return staticClassInfo(); }

    static VLShareService& shared();

    // Does nothing without a mail account or without a presenting screen; a presenting object
    // that is not a screen drops the composer.
    static void sendMail(const std::vector<std::string>& to, const std::string& subject,
                         const std::shared_ptr<ui::Object>& from);

    void mailComposeControllerDidFinish(services::MailComposeViewController& controller,
                                        services::MailComposeResult result,
                                        const std::optional<services::Error>& error) override;
};

} // namespace velmira
