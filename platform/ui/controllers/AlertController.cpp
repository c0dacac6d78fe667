/*
 * Builds the card of an alert or action sheet, measures and places its parts, and runs the chosen
 * action. make() and addAction() work out the preferred content size, from which a popover takes
 * its own. loadView() creates the labels, buttons and separators once, in the order in which
 * viewWillLayoutSubviews() later gives them frames, so the actions have to be added before the
 * view loads. A tap goes to choose(), which dismisses the alert and leaves the handler for
 * afterwards.
 */
#include "platform/ui/controllers/AlertController.h"

#include "platform/ui/application/Device.h"
#include "platform/ui/controllers/AlertCardLayout.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/controllers/PopoverPresentationController.h"

#include <cmath>
#include <utility>

namespace ui {

namespace {
constexpr double sheetMargin = 8;
// Goes above and below a sheet's texts, in cardHeight() and in viewWillLayoutSubviews() alike.
constexpr double textTop = 20;
} // namespace

const ClassInfo& AlertController::staticClassInfo() {
    static const ClassInfo info("AlertController", &ViewController::staticClassInfo());
    return info;
}

std::shared_ptr<AlertController> AlertController::make(std::optional<std::string> title,
                                                       std::optional<std::string> message, Style style) {
    auto alert = std::make_shared<AlertController>();
    // An empty text shows as no text at all.
    alert->title_ = title && !title->empty() ? std::move(title) : std::nullopt;
    alert->message_ = message && !message->empty() ? std::move(message) : std::nullopt;
    alert->style_ = style;
    if (alert->title_)
        alert->setTitle(*alert->title_);
    bool popover = style == Style::actionSheet && Device::current().isPad();
    alert->setModalPresentationStyle(popover ? ModalPresentationStyle::popover
                                             : ModalPresentationStyle::overFullScreen);
    if (popover)
        alert->popoverPresentationController()->setPermittedArrowDirections(popoverArrowAny);
    alert->setPreferredContentSize({300, alert->cardHeight(300)});
    return alert;
}

void AlertController::addAction(std::shared_ptr<AlertAction> action) {
    if (!action)
        return;
    actions_.push_back(std::move(action));
    // Another action can make the card taller, so its height is worked out again for the same
    // width as in make().
    setPreferredContentSize({300, cardHeight(300)});
}

std::vector<std::shared_ptr<AlertAction>> AlertController::orderedActions() const {
    if (style_ != Style::actionSheet)
        return actions_;
    // A sheet keeps its cancel action for the end, apart.
    std::vector<std::shared_ptr<AlertAction>> list;
    // Two passes keep the order of adding within each group: Cancel, Delete, Copy becomes Delete,
    // Copy, Cancel.
    for (auto& a : actions_)
        if (a->style() != AlertAction::Style::cancel)
            list.push_back(a);
    for (auto& a : actions_)
        if (a->style() == AlertAction::Style::cancel)
            list.push_back(a);
    return list;
}

std::pair<double, double> AlertController::textHeights(double width) const {
    // A sheet keeps room for at least one title line and two message lines.
    const bool alert = style_ == Style::alert;
    auto measure = [&](const std::optional<std::string>& text, const gfx::Font& font, double least) {
        if (!text)
            return 0.0;
        // A temporary label with the same font and no line limit wraps like the one loadView()
        // makes, so the measured height fits the shown text.
        Label label;
        label.setFont(font);
        label.setNumberOfLines(0);
        label.setText(*text);
        // These widths have to match the label frames set in viewWillLayoutSubviews(): an alert
        // 290 wide wraps at 250, a sheet 374 wide at 342.
        const double wrapWidth = alert ? AlertCardLayout::textWidth(width) : width - 32;
        return std::max(alert ? 0.0 : least, std::ceil(label.sizeThatFits({wrapWidth, 10000}).height));
    };
    // loadView() names the message font again; change both together, or the measured height no
    // longer fits the text.
    return {measure(title_, titleFont(), 22), measure(message_, gfx::Font::systemFont(13), 36)};
}

gfx::Font AlertController::titleFont() const {
    return style_ == Style::alert ? gfx::Font::boldSystemFont(17) : gfx::Font::boldSystemFont(13);
}

bool AlertController::sideBySide() const { return style_ == Style::alert && actions_.size() == 2; }

AlertCardLayout AlertController::alertLayout(double width) const {
    auto [title, message] = textHeights(width);
    return AlertCardLayout(width, title, message, 0, actions_.size(), sideBySide());
}

double AlertController::alertWidth(double available) const {
    // Before loadView() there are no buttons to measure, and the card gets its usual width if
    // there is room.
    double widest = 0;
    for (const auto& button : buttons_)
        widest = std::max(widest, button->titleLabel()->sizeThatFits({10000, AlertCardLayout::buttonHeight}).width);
    return AlertCardLayout::width(available, widest);
}

double AlertController::cardHeight(double width) const {
    if (style_ == Style::alert)
        return alertLayout(width).height;
    auto [title, message] = textHeights(width);
    // A sheet with a title of 22, a message of 36 and three actions is 40 + 58 + 150 = 248 high.
    double texts = (title_ || message_) ? textTop * 2 + title + message : 0;
    return texts + actionHeight * double(actions_.size());
}

void AlertController::loadView() {
    auto root = View::make();
    bool dims = modalPresentationStyle() != ModalPresentationStyle::popover || !Device::current().isPad();
    if (dims)
        root->setBackgroundColor(gfx::Color{0, 0, 0, 0.2});
    card_ = View::make();
    // Dark grey in the dark appearance, like the service prompts' cards.
    card_->setBackgroundColor(gfx::Color::byAppearance(gfx::Color::grey(0.97), gfx::Color::rgb(44, 44, 46)));
    card_->layer()->setCornerRadius(13);
    card_->setClipsToBounds(true);
    root->addSubview(card_);
    auto text = [&](const std::string& s, const gfx::Font& font) {
        auto label = Label::make();
        label->setText(s);
        label->setFont(font);
        label->setTextAlignment(gfx::TextAlignment::center);
        label->setNumberOfLines(0);
        label->setTextColor(style_ == Style::actionSheet
                                ? gfx::Color::byAppearance({0.45, 0.45, 0.47, 1}, gfx::Color::secondaryLabel())
                                : gfx::Color::label());
        card_->addSubview(label);
        texts_.push_back(label);
    };
    // The title has to go in first: the layout takes the front of texts_ for the title whenever
    // there is one.
    if (title_)
        text(*title_, titleFont());
    if (message_)
        text(*message_, gfx::Font::systemFont(13));
    // The controller owns the buttons and they own these closures, so a strong reference here
    // would be a cycle that keeps the controller alive.
    std::weak_ptr<AlertController> weak = std::static_pointer_cast<AlertController>(shared_from_this());
    for (auto& action : orderedActions()) {
        auto button = Button::make({}, Button::ButtonType::system);
        button->setTitle(action->title());
        button->setEnabled(action->isEnabled());
        if (action->style() == AlertAction::Style::destructive)
            button->setTitleColor(gfx::Color::systemRed());
        if (action->style() == AlertAction::Style::cancel)
            button->titleLabel()->setFont(gfx::Font::boldSystemFont(17));
        std::weak_ptr<AlertAction> weakAction = action;
        button->addAction(
            [weak, weakAction](Control&) {
                auto self = weak.lock();
                auto chosen = weakAction.lock();
                if (self && chosen)
                    self->choose(chosen);
            },
            touchUpInside);
        card_->addSubview(button);
        buttons_.push_back(button);
    }
    if (style_ == Style::alert) {
        // Has to match the lines AlertCardLayout makes, since frames are given by index: side by
        // side, one over the row and one between the buttons; otherwise one over each button.
        // Added after the buttons, they lie on top of them.
        const size_t lines = sideBySide() ? 2 : buttons_.size();
        for (size_t i = 0; i < lines; ++i) {
            auto separator = View::make();
            separator->setBackgroundColor(gfx::Color::separator());
            card_->addSubview(separator);
            separators_.push_back(separator);
        }
    }
    setView(root);
}

void AlertController::viewWillLayoutSubviews() {
    gfx::Rect area = viewIfLoaded()->bounds();
    if (style_ == Style::alert) {
        // The width comes first because the texts wrap at it and so decide the height. In an area
        // of 390 by 844, a card of 290 by 127 lands at x 50, y 358.5.
        const double width = alertWidth(area.width());
        const AlertCardLayout layout = alertLayout(width);
        card_->setFrame({area.midX() - width / 2, area.midY() - layout.height / 2, width, layout.height});
        for (auto& t : texts_)
            t->setFrame(t == texts_.front() && title_ ? layout.title : layout.message);
        for (size_t i = 0; i < buttons_.size(); ++i)
            buttons_[i]->setFrame(layout.buttons[i]);
        for (size_t i = 0; i < separators_.size(); ++i)
            separators_[i]->setFrame(layout.separators[i]);
        return;
    }
    bool inPopover = modalPresentationStyle() == ModalPresentationStyle::popover && Device::current().isPad();
    double width = inPopover ? area.width() : area.width() - 2 * sheetMargin;
    double height = cardHeight(width);
    if (inPopover)
        card_->setFrame(area);
    else
        card_->setFrame({sheetMargin, area.maxY() - height - sheetMargin - 20, width, height});
    double y = texts_.empty() ? 0 : textTop;
    // Measured at the width cardHeight() used, so the rows end at the card's bottom: with heights
    // of 22 and 36 the buttons start at 98, and three of them end at 248.
    auto [titleHeight, messageHeight] = textHeights(width);
    for (auto& t : texts_) {
        double h = t == texts_.front() && title_ ? titleHeight : messageHeight;
        t->setFrame({16, y, width - 32, h});
        y += h;
    }
    if (!texts_.empty())
        y += textTop;
    for (size_t i = 0; i < buttons_.size(); ++i)
        buttons_[i]->setFrame({0, y + actionHeight * double(i), width, actionHeight});
}

void AlertController::choose(const std::shared_ptr<AlertAction>& action) {
    // Only the first choice counts; further taps while the alert goes away do nothing. A disabled
    // action leaves chosen_ unset, so another can still be chosen. The action must not be null.
    if (chosen_ || !action->isEnabled())
        return;
    chosen_ = true;
    // The closure holds the action itself, so it lives until its handler has run, even if the
    // alert is gone by then.
    dismiss(true, [action] {
        if (action->handler())
            action->handler()(*action);
    });
}

} // namespace ui
