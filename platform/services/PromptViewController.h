#pragma once
// The card that the services put on screen for a question: a title, a message, an optional
// accessory view (the rating prompt's stars) and its answers as buttons, on a dimmed
// background over whatever is showing. The system style is the small alert of the tracking
// and rating prompts, laid out as every alert card is (ui::AlertCardLayout); the form style is the wider card of the consent form with a filled
// button for the preferred answer. Texts are measured, so a long message or a language with
// longer words grows the card instead of being cut. Choosing an answer dismisses the card and
// then runs the answer's handler; the user cannot swipe it away.
#include "platform/graphics/Color.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/controllers/ViewController.h"

#include <functional>
#include <string>
#include <vector>

namespace services {

struct PromptAnswer {
    enum class Kind { plain, preferred };
    std::string title;
    Kind kind = Kind::plain;
    std::function<void()> handler;
};

class PromptViewController : public ui::ViewController {
public:
    enum class Style { system, form };

    PromptViewController(std::string title, std::string message, std::vector<PromptAnswer> answers,
                         Style style = Style::system);

    const std::string& promptTitle() const { return title_; }
    const std::string& message() const { return message_; }
    const std::vector<PromptAnswer>& answers() const { return answers_; }
    // Shown between the message and the buttons, at its own height.
    void setAccessoryView(std::shared_ptr<ui::View> view, double height);
    // Changes an answer's title (before or while on screen).
    void setAnswerTitle(size_t index, const std::string& title);
    // What a tap on answer INDEX does: dismiss, then its handler. Only the first choice counts.
    void choose(size_t index);

    // Colours of the card in the device profile's appearance.
    static gfx::Color cardColor();
    static gfx::Color textColor();
    static gfx::Color accentColor() { return gfx::Color::systemBlue(); }

    void loadView() override;
    void viewWillLayoutSubviews() override;

private:
    double cardWidth(double available) const;
    // Centres the card of WIDTH and HEIGHT in AREA, never above the top margin.
    void placeCard(const gfx::Rect& area, double width, double height);

    std::string title_;
    std::string message_;
    std::vector<PromptAnswer> answers_;
    Style style_;
    std::shared_ptr<ui::View> card_;
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::Label> messageLabel_;
    std::shared_ptr<ui::View> accessory_;
    double accessoryHeight_ = 0;
    std::vector<std::shared_ptr<ui::Button>> buttons_;
    std::vector<std::shared_ptr<ui::View>> separators_;
    bool chosen_ = false;
};

} // namespace services
