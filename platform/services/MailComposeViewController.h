#pragma once
// The mail composer: a modal screen with the recipients and the subject shown, the subject and
// the body editable, and Cancel and Send. Send hands the message to the desktop's mail client
// (xdg-email, started without a shell, every value one argument) and reports sent when the
// hand-off succeeded, failed (with an Error) when a recipient is not a mail address; Cancel
// reports cancelled. The delegate hears the outcome on the main thread and dismisses the
// composer; without a delegate the composer dismisses itself.
//
// A hand-off that fails (xdg-email missing, failing to start or ending with an error) reports
// nothing: what the user wrote would go with the composer. The composer stays open with its
// text, shows an alert that the mail client could not be opened, and prints one console line
// with the reason; Send may be tried again, and Cancel still closes it.
//
// canSendMail() is the device profile's answer to whether a mail account is set up. Main thread
// only.
#include "platform/services/Error.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/text/TextField.h"
#include "platform/ui/text/TextView.h"
#include "platform/ui/controllers/ViewController.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace services {

enum class MailComposeResult { cancelled = 0, saved = 1, sent = 2, failed = 3 };

class MailComposeViewController;

class MailComposeViewControllerDelegate {
public:
    virtual ~MailComposeViewControllerDelegate() = default;
    virtual void mailComposeControllerDidFinish(MailComposeViewController& controller, MailComposeResult result,
                                                const std::optional<Error>& error) = 0;
};

class MailComposeViewController : public ui::ViewController {
public:
    static constexpr const char* errorDomain = "MailCompose";

    MailComposeViewController();

    static bool canSendMail();

    void setMailComposeDelegate(std::weak_ptr<MailComposeViewControllerDelegate> delegate) {
        delegate_ = std::move(delegate);
    }
    const std::vector<std::string>& toRecipients() const { return to_; }
    void setToRecipients(std::vector<std::string> recipients);
    std::string subject() const;
    void setSubject(const std::string& subject);
    std::string messageBody() const;
    // Plain text only: an HTML body is shown and sent as its text.
    void setMessageBody(const std::string& body, bool isHTML = false);

    // What the buttons do.
    void cancel();
    void send();

    // The arguments xdg-email gets for a message, or the Error that keeps it from being sent.
    [[nodiscard]] static std::optional<Error> validateRecipients(const std::vector<std::string>& recipients);
    static std::vector<std::string> mailClientArguments(const std::vector<std::string>& to, const std::string& subject,
                                                        const std::string& body);

    void loadView() override;
    void viewWillLayoutSubviews() override;

private:
    void finish(MailComposeResult result, const std::optional<Error>& error);
    void handOffFailed(const std::string& problem);

    std::weak_ptr<MailComposeViewControllerDelegate> delegate_;
    std::vector<std::string> to_;
    std::string subject_;
    std::string body_;
    bool finished_ = false;
    bool sending_ = false;

    std::shared_ptr<ui::View> header_;
    std::shared_ptr<ui::Button> cancelButton_;
    std::shared_ptr<ui::Button> sendButton_;
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::Label> toLabel_;
    std::shared_ptr<ui::Label> recipientsLabel_;
    std::shared_ptr<ui::Label> subjectLabel_;
    std::shared_ptr<ui::TextField> subjectField_;
    std::shared_ptr<ui::TextView> bodyView_;
    std::vector<std::shared_ptr<ui::View>> separators_;
};

} // namespace services
