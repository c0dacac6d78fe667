/*
 * Builds and lays out a modal card with a title, a message, an optional accessory view and one
 * button per answer, in either a form or a system alert style. loadView() creates the views,
 * viewWillLayoutSubviews() measures and places them, and a tap goes through choose(), which
 * dismisses the prompt before running the answer's handler. Buttons, separators and answers are
 * matched by index, so their order must stay the same.
 */
#include "platform/services/PromptViewController.h"

#include "platform/ui/controllers/AlertCardLayout.h"

#include <algorithm>

namespace services {

namespace {

constexpr double padding = 20;
constexpr double formButtonHeight = 48;
constexpr double formButtonGap = 10;

} // namespace

gfx::Color PromptViewController::cardColor() {
    return gfx::Color::byAppearance(gfx::Color::rgb(242, 242, 247), gfx::Color::rgb(44, 44, 46));
}
gfx::Color PromptViewController::textColor() { return gfx::Color::label(); }

PromptViewController::PromptViewController(std::string title, std::string message, std::vector<PromptAnswer> answers,
                                           Style style)
    : title_(std::move(title)), message_(std::move(message)), answers_(std::move(answers)), style_(style) {
    setModalPresentationStyle(ui::ModalPresentationStyle::overFullScreen);
    setModalInPresentation(true);
}

// Works before or after the view is loaded: without a card the view is just kept, and loadView()
// adds it. The height is the caller's, as the layout never measures the accessory.
void PromptViewController::setAccessoryView(std::shared_ptr<ui::View> view, double height) {
    accessory_ = std::move(view);
    accessoryHeight_ = height;
    if (card_ && accessory_)
        card_->addSubview(accessory_);
}

void PromptViewController::setAnswerTitle(size_t index, const std::string& title) {
    if (index >= answers_.size())
        return;
    answers_[index].title = title;
    // Before loadView() there are no buttons yet; the stored title is picked up when they are
    // made.
    if (index < buttons_.size())
        buttons_[index]->setTitle(title);
}

void PromptViewController::loadView() {
    auto root = ui::View::make();
    root->setBackgroundColor(gfx::Color{0, 0, 0, 0.35});
    card_ = ui::View::make();
    card_->setBackgroundColor(cardColor());
    card_->layer()->setCornerRadius(style_ == Style::form ? 16 : 14);
    card_->setClipsToBounds(true);
    root->addSubview(card_);

    auto label = [&](const std::string& text, const gfx::Font& font) {
        auto l = ui::Label::make();
        l->setText(text);
        l->setFont(font);
        l->setTextColor(textColor());
        l->setTextAlignment(style_ == Style::form ? gfx::TextAlignment::left : gfx::TextAlignment::center);
        l->setNumberOfLines(0);
        card_->addSubview(l);
        return l;
    };
    titleLabel_ = label(title_, gfx::Font::boldSystemFont(style_ == Style::form ? 22 : 17));
    messageLabel_ = label(message_, gfx::Font::systemFont(style_ == Style::form ? 16 : 13));
    if (accessory_)
        card_->addSubview(accessory_);

    // The buttons belong to this controller, so a strong capture in their actions would be a cycle
    // that keeps it alive. shared_from_this() needs the controller to be owned by a shared_ptr
    // before its view loads.
    std::weak_ptr<PromptViewController> weak = std::static_pointer_cast<PromptViewController>(shared_from_this());
    for (size_t i = 0; i < answers_.size(); ++i) {
        const auto& answer = answers_[i];
        auto button = ui::Button::make({}, ui::Button::ButtonType::system);
        button->setTitle(answer.title);
        bool preferred = answer.kind == PromptAnswer::Kind::preferred;
        if (style_ == Style::form) {
            button->layer()->setCornerRadius(10);
            button->titleLabel()->setFont(
                gfx::Font::systemFont(17, preferred ? gfx::FontWeight::bold : gfx::FontWeight::regular));
            if (preferred) {
                button->setBackgroundColor(accentColor());
                button->setTitleColor(gfx::Color::white());
            } else {
                button->setTitleColor(accentColor());
                button->layer()->setBorderWidth(1);
                button->layer()->setBorderColor(accentColor());
            }
        } else {
            button->setTitleColor(accentColor());
            button->titleLabel()->setFont(
                gfx::Font::systemFont(17, preferred ? gfx::FontWeight::bold : gfx::FontWeight::regular));
            // Only the system style has separators, one per button, which lets the layout use the
            // same index for both.
            auto separator = ui::View::make();
            separator->setBackgroundColor(gfx::Color::separator());
            card_->addSubview(separator);
            separators_.push_back(separator);
        }
        button->addAction(
            [weak, i](ui::Control&) {
                if (auto self = weak.lock())
                    self->choose(i);
            },
            ui::touchUpInside);
        card_->addSubview(button);
        buttons_.push_back(button);
    }
    setView(root);
}

// The form leaves a 20 point margin on each side up to a limit of 440: 390 available gives 350,
// 600 gives 440. The system style depends on the widest button title, so the buttons must exist by
// then.
double PromptViewController::cardWidth(double available) const {
    if (style_ == Style::form)
        return std::min(available - 2 * padding, 440.0);
    double widest = 0;
    // The 10000 stands for unlimited width, so each title is measured at its natural length.
    for (const auto& button : buttons_)
        widest = std::max(widest, button->titleLabel()->sizeThatFits({10000, ui::AlertCardLayout::buttonHeight}).width);
    return ui::AlertCardLayout::width(available, widest);
}

void PromptViewController::viewWillLayoutSubviews() {
    const gfx::Rect area = viewIfLoaded()->bounds();
    const double width = cardWidth(area.width());
    if (style_ == Style::system) {
        // The system's alert card, laid out as every other alert is.
        const double textWidth = ui::AlertCardLayout::textWidth(width);
        const ui::AlertCardLayout layout(width, titleLabel_->sizeThatFits({textWidth, 10000}).height,
                                         messageLabel_->sizeThatFits({textWidth, 10000}).height,
                                         accessory_ ? accessoryHeight_ : 0, buttons_.size(), false);
        titleLabel_->setFrame(layout.title);
        messageLabel_->setFrame(layout.message);
        if (accessory_)
            accessory_->setFrame(layout.accessory);
        for (size_t i = 0; i < buttons_.size(); ++i) {
            separators_[i]->setFrame(layout.separators[i]);
            buttons_[i]->setFrame(layout.buttons[i]);
        }
        placeCard(area, width, layout.height);
        return;
    }
    const double textWidth = width - 2 * padding;
    double y = padding;
    // Places a label at the running y and moves y past it and its gap; the label's height follows
    // from wrapping at textWidth.
    auto place = [&](const std::shared_ptr<ui::Label>& label, double gapAfter) {
        double height = label->sizeThatFits({textWidth, 10000}).height;
        label->setFrame({padding, y, textWidth, height});
        y += height + gapAfter;
    };
    place(titleLabel_, 12);
    place(messageLabel_, padding);
    if (accessory_) {
        // y is already 20 below the message, so going back by 10 leaves a gap of 10 both above the
        // accessory and between it and the first button.
        accessory_->setFrame({padding, y - padding / 2, textWidth, accessoryHeight_});
        y += accessoryHeight_;
    }
    for (auto& button : buttons_) {
        button->setFrame({padding, y, textWidth, formButtonHeight});
        y += formButtonHeight + formButtonGap;
    }
    // The loop left a gap of 10 after the last button; this makes it the full padding of 20. With
    // a title 26 high, a message 40 high and two buttons, y goes 20, 58, 118, 176, 234 and ends at
    // 244.
    y += padding - formButtonGap;
    placeCard(area, width, y);
}

// Centres the card, but never starts it above 20: a card too tall for the area runs over at the
// bottom and keeps its title in view.
void PromptViewController::placeCard(const gfx::Rect& area, double width, double height) {
    card_->setFrame({area.midX() - width / 2, std::max(padding, area.midY() - height / 2), width, height});
}

void PromptViewController::choose(size_t index) {
    if (chosen_ || index >= answers_.size())
        return;
    // Set before the dismissal starts, so a second tap while the card is leaving cannot run
    // another handler.
    chosen_ = true;
    // Copied out because the completion runs after the dismissal, when this controller may be
    // gone; it must not capture this. Running the handler that late also lets it present another
    // screen without meeting this one.
    auto handler = answers_[index].handler;
    dismiss(true, [handler] {
        if (handler)
            handler();
    });
}

} // namespace services
