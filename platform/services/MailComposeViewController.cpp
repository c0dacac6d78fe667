/*
 * Lets the user edit a message and hands it to the desktop's mail client through xdg-email.
 * Recipients, subject and body may be set before or after the view loads; once it has loaded, the
 * fields hold the current subject and body. Sending checks the recipients, launches the program
 * and returns to the main queue with the result. Success, cancelling and invalid recipients all
 * end in finish(), which reports once, while a failed hand-off keeps the screen open for another
 * try.
 */
#include "platform/services/MailComposeViewController.h"

#include "platform/foundation/Console.h"
#include "platform/foundation/DeviceProfile.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/MainQueue.h"
#include "platform/services/ProgramLauncher.h"
#include "platform/services/PromptViewController.h"
#include "platform/ui/controllers/AlertController.h"

#include <algorithm>

namespace services {

namespace {

constexpr double headerHeight = 56;
constexpr double rowHeight = 44;
constexpr double margin = 16;

// A recipient the mail client can take as an address and never as an option: something@host,
// without spaces, control characters or a leading dash.
bool isMailAddress(const std::string& address) {
    if (address.empty() || address.front() == '-' || address.size() > 320)
        return false;
    const auto at = address.find('@');
    // Requires exactly one '@' with text on both sides: "a@b" passes, while "@b", "a@" and "a@b@c"
    // do not.
    if (at == std::string::npos || at == 0 || at + 1 == address.size()
        || address.find('@', at + 1) != std::string::npos)
        return false;
    return std::none_of(address.begin(), address.end(), [](char c) {
        // Compared as unsigned, because bytes of non-ASCII letters may be negative as char and
        // would then fall under the 0x20 limit. Commas, angle brackets and quotes are refused so
        // that an entry stays one bare address, not a list or a name with an address.
        const auto u = static_cast<unsigned char>(c);
        return u <= 0x20 || u == 0x7F || c == ',' || c == '<' || c == '>' || c == '"';
    });
}

std::string joined(const std::vector<std::string>& parts) {
    std::string text;
    for (const auto& part : parts)
        text += (text.empty() ? "" : ", ") + part;
    return text;
}

} // namespace

MailComposeViewController::MailComposeViewController() {
    setModalPresentationStyle(ui::ModalPresentationStyle::pageSheet);
    // A half-written message is not lost to a stray swipe: only Cancel and Send close it.
    setModalInPresentation(true);
}

bool MailComposeViewController::canSendMail() { return foundation::DeviceProfile::current().mailAccount; }

void MailComposeViewController::setToRecipients(std::vector<std::string> recipients) {
    // Before loadView() there is no label; the stored list is then shown when the view is built.
    to_ = std::move(recipients);
    if (recipientsLabel_)
        recipientsLabel_->setText(joined(to_));
}

// Typing changes only the field, never subject_, so the field must win once it exists.
// messageBody() follows the same rule.
std::string MailComposeViewController::subject() const { return subjectField_ ? subjectField_->text() : subject_; }

void MailComposeViewController::setSubject(const std::string& subject) {
    subject_ = subject;
    if (subjectField_)
        subjectField_->setText(subject);
}

std::string MailComposeViewController::messageBody() const { return bodyView_ ? bodyView_->text() : body_; }

// The unnamed flag is ignored: the body is shown and passed on as it stands.
void MailComposeViewController::setMessageBody(const std::string& body, bool) {
    body_ = body;
    if (bodyView_)
        bodyView_->setText(body);
}

// Stops at the first bad entry, so the error names one recipient even if several are wrong. An
// empty list is an error as well, with its own code.
std::optional<Error> MailComposeViewController::validateRecipients(const std::vector<std::string>& recipients) {
    if (recipients.empty())
        return Error{errorDomain, 1, "The message has no recipient."};
    for (const auto& recipient : recipients)
        if (!isMailAddress(recipient))
            return Error{errorDomain, 2, "The recipient “" + recipient + "” is not a mail address."};
    return std::nullopt;
}

std::vector<std::string> MailComposeViewController::mailClientArguments(const std::vector<std::string>& to,
                                                                        const std::string& subject,
                                                                        const std::string& body) {
    // Options come first and recipients last, as bare arguments; that is why isMailAddress()
    // refuses a leading dash. Empty texts leave out their option: recipient "a@b", subject "Hi"
    // and no body give --utf8 --subject Hi a@b.
    std::vector<std::string> arguments{"--utf8"};
    if (!subject.empty())
        arguments.insert(arguments.end(), {"--subject", subject});
    if (!body.empty())
        arguments.insert(arguments.end(), {"--body", body});
    arguments.insert(arguments.end(), to.begin(), to.end());
    return arguments;
}

void MailComposeViewController::cancel() {
    // While a hand-off is under way its result decides the outcome, so cancelling is ignored until
    // that result has arrived.
    if (sending_)
        return;
    finish(MailComposeResult::cancelled, std::nullopt);
}

void MailComposeViewController::send() {
    if (sending_ || finished_)
        return;
    // Invalid recipients close the matter with a failed result, as this screen shows them in a
    // label and offers no way to correct them.
    if (auto problem = validateRecipients(to_)) {
        finish(MailComposeResult::failed, problem);
        return;
    }
    // Set before the launch, so a second tap cannot start another hand-off while the first is
    // pending.
    sending_ = true;
    if (sendButton_)
        sendButton_->setEnabled(false);
    // The screen may be gone by the time the launcher answers. The weak pointer lets it go, and
    // the result is then dropped without a report.
    std::weak_ptr<MailComposeViewController> weak = std::static_pointer_cast<MailComposeViewController>(
        shared_from_this());
    ProgramLauncher::current()->launch("xdg-email", mailClientArguments(to_, subject(), messageBody()),
                                       [weak](const LaunchResult& result) {
                                           // The outcome touches views and the delegate, so it is
                                           // moved to the main queue. The result is captured by
                                           // copy, since the reference need not outlive the
                                           // callback.
                                           foundation::mainQueue().async([weak, result] {
                                               auto self = weak.lock();
                                               if (!self)
                                                   return;
                                               // Cleared for both outcomes: after a failure,
                                               // cancel() and send() would otherwise stay blocked.
                                               self->sending_ = false;
                                               if (result.handedOff)
                                                   self->finish(MailComposeResult::sent, std::nullopt);
                                               else
                                                   self->handOffFailed(result.problem);
                                           });
                                       });
}

// Leaves finished_ unset and tells the delegate nothing, so the message stays editable and can be
// sent again or cancelled.
void MailComposeViewController::handOffFailed(const std::string& problem) {
    foundation::Console::print("Could not hand the message to the mail client: " + problem);
    if (sendButton_)
        sendButton_->setEnabled(true);
    auto alert = ui::AlertController::make(
        foundation::localized("Cannot Open Mail Client"),
        foundation::localized("The message has not been sent. It stays here, so you can try again later."),
        ui::AlertController::Style::alert);
    alert->addAction(ui::AlertAction::make(foundation::localized("OK"), ui::AlertAction::Style::cancel));
    present(alert, true);
}

void MailComposeViewController::finish(MailComposeResult result, const std::optional<Error>& error) {
    if (finished_)
        return;
    // Set before the delegate is called, so a call back into cancel() or send() from there cannot
    // report twice. It is not reset, so an instance reports one result in its life.
    finished_ = true;
    // A delegate takes over closing the screen; only without one does the screen dismiss itself.
    if (auto delegate = delegate_.lock())
        delegate->mailComposeControllerDidFinish(*this, result, error);
    else
        dismiss(true);
}

void MailComposeViewController::loadView() {
    auto root = ui::View::make();
    root->setBackgroundColor(gfx::Color::systemBackground());
    // The buttons belong to this controller and keep their actions, so a strong pointer in an
    // action would form a cycle and keep the screen alive. shared_from_this() also requires the
    // controller to be owned by a shared_ptr before its view loads.
    std::weak_ptr<MailComposeViewController> weak = std::static_pointer_cast<MailComposeViewController>(
        shared_from_this());

    header_ = ui::View::make();
    header_->setBackgroundColor(gfx::Color::secondarySystemBackground());
    root->addSubview(header_);
    auto headerButton = [&](const std::string& title, bool bold) {
        auto button = ui::Button::make({}, ui::Button::ButtonType::system);
        button->setTitle(title);
        button->setTitleColor(PromptViewController::accentColor());
        button->titleLabel()->setFont(
            gfx::Font::systemFont(17, bold ? gfx::FontWeight::bold : gfx::FontWeight::regular));
        header_->addSubview(button);
        return button;
    };
    cancelButton_ = headerButton(foundation::localized("Cancel"), false);
    cancelButton_->addAction(
        [weak](ui::Control&) {
            if (auto self = weak.lock())
                self->cancel();
        },
        ui::touchUpInside);
    sendButton_ = headerButton(foundation::localized("Send"), true);
    sendButton_->addAction(
        [weak](ui::Control&) {
            if (auto self = weak.lock())
                self->send();
        },
        ui::touchUpInside);
    titleLabel_ = ui::Label::make();
    titleLabel_->setText(foundation::localized("New Message"));
    titleLabel_->setFont(gfx::Font::boldSystemFont(17));
    titleLabel_->setTextColor(gfx::Color::label());
    titleLabel_->setTextAlignment(gfx::TextAlignment::center);
    header_->addSubview(titleLabel_);

    auto caption = [&](const std::string& text) {
        auto label = ui::Label::make();
        label->setText(text);
        label->setFont(gfx::Font::systemFont(15));
        label->setTextColor(gfx::Color::secondaryLabel());
        root->addSubview(label);
        return label;
    };
    toLabel_ = caption(foundation::localized("To:"));
    recipientsLabel_ = ui::Label::make();
    recipientsLabel_->setText(joined(to_));
    recipientsLabel_->setFont(gfx::Font::systemFont(15));
    recipientsLabel_->setTextColor(gfx::Color::label());
    root->addSubview(recipientsLabel_);
    subjectLabel_ = caption(foundation::localized("Subject:"));
    subjectField_ = ui::TextField::make();
    subjectField_->setFont(gfx::Font::systemFont(15));
    subjectField_->setText(subject_);
    subjectField_->setAccessibilityLabel(foundation::localized("Subject:"));
    root->addSubview(subjectField_);
    bodyView_ = ui::TextView::make();
    bodyView_->setFont(gfx::Font::systemFont(15));
    bodyView_->setText(body_);
    bodyView_->setAccessibilityLabel(foundation::localized("Message"));
    root->addSubview(bodyView_);
    // The layout addresses these by index: 0 under the header, 1 under the recipients, 2 under the
    // subject. Changing the count means changing viewWillLayoutSubviews() too.
    for (int i = 0; i < 3; ++i) {
        auto separator = ui::View::make();
        separator->setBackgroundColor(gfx::Color::separator());
        root->addSubview(separator);
        separators_.push_back(separator);
    }
    setView(root);
}

void MailComposeViewController::viewWillLayoutSubviews() {
    const gfx::Rect area = viewIfLoaded()->bounds();
    const double width = area.width();
    header_->setFrame({0, 0, width, headerHeight});
    cancelButton_->setFrame({margin / 2, 0, 100, headerHeight});
    sendButton_->setFrame({width - 100 - margin / 2, 0, 100, headerHeight});
    // The buttons end 108 points from either edge, so 110 on both sides keeps the title clear of
    // them and centred. A width of 320 leaves 100 for the title; below 220 it gets 0, not a
    // negative width.
    titleLabel_->setFrame({110, 0, std::max(0.0, width - 220), headerHeight});
    separators_[0]->setFrame({0, headerHeight, width, 0.5});

    double y = headerHeight;
    // The wider caption sets the column for both rows, so the values line up in any language.
    // Captions 24 and 56 wide give fieldLeft = 16 + 56 + 6 = 78.
    const double captionWidth = std::max(toLabel_->sizeThatFits({width, rowHeight}).width,
                                         subjectLabel_->sizeThatFits({width, rowHeight}).width);
    const double fieldLeft = margin + captionWidth + 6;
    toLabel_->setFrame({margin, y, captionWidth, rowHeight});
    recipientsLabel_->setFrame({fieldLeft, y, std::max(0.0, width - fieldLeft - margin), rowHeight});
    y += rowHeight;
    separators_[1]->setFrame({margin, y, width - margin, 0.5});
    subjectLabel_->setFrame({margin, y, captionWidth, rowHeight});
    // The field's own inset lines its text up with the recipients.
    subjectField_->setFrame({fieldLeft - ui::TextField::horizontalInset, y,
                             std::max(0.0, width - fieldLeft - margin + 2 * ui::TextField::horizontalInset),
                             rowHeight});
    // y has gone from 56 to 100 and is now 144, the bottom of the subject row.
    y += rowHeight;
    separators_[2]->setFrame({margin, y, width - margin, 0.5});
    // Shifted left by the text view's inset and widened by twice that, so the text itself keeps
    // the margin on both sides. In an area 600 high the body starts at 148 and is 452 high; a very
    // short area gives 0.
    bodyView_->setFrame({margin - ui::TextView::inset, y + 4, width - 2 * margin + 2 * ui::TextView::inset,
                         std::max(0.0, area.height() - y - 4)});
}

} // namespace services
