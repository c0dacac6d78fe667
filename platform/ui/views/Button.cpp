/*
 * Keeps a button's label and image view in step with its state. Setters store a value under a
 * state mask; updateContent then resolves title, colour and image for the current state through
 * lookup and hands them to the two subviews. Changes of control state or tint colour take the same
 * path. Each pass ends by requesting layout, where layoutSubviews places what is visible.
 */
#include "platform/ui/views/Button.h"

#include <cmath>

namespace ui {

const ClassInfo& Button::staticClassInfo() {
    // Built once, on the first call. The helper lambdas may capture by reference because they run
    // only during the build; the accessors they register outlive them and so copy the state.
    static const ClassInfo info = [] {
        ClassInfo c("Button", &Control::staticClassInfo());
        auto titleFor = [&](const char* key, unsigned state) {
            c.property<Button>(
                key, [state](const Button& b) { return b.title(state); },
                [state](Button& b, std::optional<std::string> t) { b.setTitle(std::move(t), state); });
        };
        auto colorFor = [&](const char* key, unsigned state) {
            c.property<Button>(
                key, [state](const Button& b) { return b.titleColor(state); },
                [state](Button& b, std::optional<gfx::Color> color) { b.setTitleColor(color, state); });
        };
        auto imageFor = [&](const char* key, unsigned state) {
            c.property<Button>(
                key, [state](const Button& b) { return b.image(state); },
                [state](Button& b, std::shared_ptr<Image> i) { b.setImage(std::move(i), state); });
        };
        titleFor("title", normal);
        titleFor("highlightedTitle", highlighted);
        titleFor("selectedTitle", selected);
        titleFor("disabledTitle", disabled);
        colorFor("titleColor", normal);
        colorFor("highlightedTitleColor", highlighted);
        colorFor("selectedTitleColor", selected);
        colorFor("disabledTitleColor", disabled);
        imageFor("image", normal);
        imageFor("highlightedImage", highlighted);
        imageFor("selectedImage", selected);
        c.property<Button>(
            "font", [](const Button& b) { return b.titleLabel()->font(); },
            [](Button& b, gfx::Font f) {
                b.titleLabel()->setFont(f);
                // The font lives on the label, not in a per-state table, so this setter bypasses
                // updateContent and must request layout itself.
                b.setNeedsLayout();
            });
        return c;
    }();
    return info;
}

Button::Button(const gfx::Rect& frame, ButtonType type)
    : Control(frame), type_(type), titleLabel_(Label::make()), imageView_(ImageView::make()) {
    titleLabel_->setFont(gfx::Font::systemFont(type == ButtonType::system ? 17 : 15));
    titleLabel_->setTextAlignment(gfx::TextAlignment::center);
    titleLabel_->setHidden(true);
    imageView_->setContentMode(ContentMode::center);
    imageView_->setHidden(true);
    addSubview(imageView_);
    addSubview(titleLabel_);
    // The tables are still empty, so both subviews stay hidden; the label gets its first text
    // colour.
    updateContent();
}

// Highlighted and selected make 5, sought under 5, then 1, then 0. Disabled and selected make 6,
// which lacks the highlighted bit, so only 6 and 0 are tried. If none is found, the result is an
// empty optional or a null pointer.
template <class T>
T Button::lookup(const std::map<unsigned, T>& table, unsigned state) {
    if (auto found = table.find(state); found != table.end())
        return found->second;
    // Highlighted-and-selected falls back to highlighted, then to normal.
    if (state & highlighted)
        if (auto found = table.find(highlighted); found != table.end())
            return found->second;
    if (auto found = table.find(normal); found != table.end())
        return found->second;
    return T{};
}

std::optional<std::string> Button::title(unsigned state) const { return lookup(titles_, state); }

void Button::setTitle(std::optional<std::string> title, unsigned state) {
    titles_[state] = std::move(title);
    updateContent();
}

std::optional<gfx::Color> Button::titleColor(unsigned state) const { return lookup(titleColors_, state); }

void Button::setTitleColor(std::optional<gfx::Color> color, unsigned state) {
    titleColors_[state] = color;
    updateContent();
}

std::shared_ptr<Image> Button::image(unsigned state) const { return lookup(images_, state); }

void Button::setImage(std::shared_ptr<Image> image, unsigned state) {
    images_[state] = std::move(image);
    updateContent();
}

gfx::Color Button::currentTitleColor() const {
    // A colour found in the table is returned undimmed for either button type; the tint and white
    // are only fallbacks.
    if (auto color = titleColor(state()))
        return *color;
    if (type_ == ButtonType::system) {
        gfx::Color tint = isEnabled() ? tintColor() : gfx::Color::systemGray();
        return isHighlighted() ? tint.withAlpha(tint.a * 0.2) : tint;
    }
    return gfx::Color::white();
}

void Button::updateContent() {
    auto text = currentTitle();
    titleLabel_->setText(text);
    titleLabel_->setTextColor(currentTitleColor());
    titleLabel_->setHidden(!text || text->empty());
    auto shown = currentImage();
    imageView_->setImage(shown);
    imageView_->setHidden(!shown);
    // The title dims through its colour but the image through its view's alpha, so this must
    // return to 1 when the highlight ends.
    imageView_->setAlpha(type_ == ButtonType::system && isHighlighted() ? 0.2 : 1);
    setNeedsLayout();
}

void Button::layoutSubviews() {
    gfx::Rect b = bounds();
    gfx::Size imageSize = imageView_->isHidden() ? gfx::Size{} : imageView_->sizeThatFits({});
    gfx::Size titleSize = titleLabel_->isHidden() ? gfx::Size{} : titleLabel_->sizeThatFits({});
    // The title gives way to the image: in bounds 100 wide with an image of 20, a title of 120 is
    // cut to 80 and the pair starts at 0, while a title of 40 starts the pair at 20. The inner max
    // keeps the width from going negative when the image alone is too wide.
    titleSize.width = std::min(titleSize.width, std::max(0.0, b.width() - imageSize.width));
    double x = b.minX() + (b.width() - imageSize.width - titleSize.width) / 2;
    imageView_->setFrame({x, b.minY() + (b.height() - imageSize.height) / 2, imageSize.width, imageSize.height});
    titleLabel_->setFrame(
        {x + imageSize.width, b.minY() + (b.height() - titleSize.height) / 2, titleSize.width, titleSize.height});
}

// Ignores the proposed size. Hidden parts count as zero, as in layoutSubviews; widths of 20 and
// 33.2 give 54.
gfx::Size Button::sizeThatFits(gfx::Size) const {
    gfx::Size imageSize = imageView_->isHidden() ? gfx::Size{} : imageView_->sizeThatFits({});
    gfx::Size titleSize = titleLabel_->isHidden() ? gfx::Size{} : titleLabel_->sizeThatFits({});
    return {std::ceil(imageSize.width + titleSize.width), std::ceil(std::max(imageSize.height, titleSize.height))};
}

} // namespace ui
