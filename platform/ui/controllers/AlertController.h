#pragma once
// An alert (a card in the middle of the screen, laid out as every alert card is: see
// AlertCardLayout) or an action sheet (a card at the bottom on a phone, a popover on a tablet),
// with a title, a message and its actions in the order they were added; an action sheet's cancel
// action sits apart at the bottom, an alert with two actions shows them side by side. Choosing an action dismisses the alert and then runs the action's
// handler. On a tablet, an action sheet without a source view is centred in the window. An
// empty title or message shows as none.
#include "platform/ui/controllers/AlertAction.h"
#include "platform/ui/controllers/AlertCardLayout.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/controllers/ViewController.h"

#include <optional>

namespace ui {

class AlertController : public ViewController {
public:
    enum class Style { actionSheet, alert };
    static constexpr double actionHeight = 50; // a sheet's button row

    [[nodiscard]] static std::shared_ptr<AlertController> make(std::optional<std::string> title,
                                                               std::optional<std::string> message, Style style);
    AlertController() = default;

    static const ClassInfo& staticClassInfo();
    const ClassInfo& classInfo() const override { return staticClassInfo(); }

    const std::optional<std::string>& message() const { return message_; }
    void setMessage(std::optional<std::string> message) { message_ = std::move(message); }
    const std::optional<std::string>& alertTitle() const { return title_; }
    Style preferredStyle() const { return style_; }

    void addAction(std::shared_ptr<AlertAction> action);
    const std::vector<std::shared_ptr<AlertAction>>& actions() const { return actions_; }
    // What a tap on the action's button does: dismiss, then the handler.
    void choose(const std::shared_ptr<AlertAction>& action);

    void loadView() override;
    void viewWillLayoutSubviews() override;

private:
    // The card's height for its width: texts and buttons.
    double cardHeight(double width) const;
    // The heights of the title's and the message's lines at the card's width (0 for none); a
    // sheet's are at least one title line and two message lines.
    std::pair<double, double> textHeights(double width) const;
    bool sideBySide() const;
    // An alert's card: its width in AVAILABLE points, and its parts at a width.
    double alertWidth(double available) const;
    AlertCardLayout alertLayout(double width) const;
    gfx::Font titleFont() const;
    std::vector<std::shared_ptr<AlertAction>> orderedActions() const;

    std::optional<std::string> title_;
    std::optional<std::string> message_;
    Style style_ = Style::alert;
    std::vector<std::shared_ptr<AlertAction>> actions_;
    std::shared_ptr<View> card_;
    std::vector<std::shared_ptr<Button>> buttons_;
    std::vector<std::shared_ptr<View>> texts_;
    std::vector<std::shared_ptr<View>> separators_;
    bool chosen_ = false;
};

} // namespace ui
