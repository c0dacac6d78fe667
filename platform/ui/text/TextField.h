#pragma once
// A one-line text entry: tap it to type (it becomes the first responder), with a caret, a
// selection made with Shift and the arrow keys or by dragging, the editing keys, and copy, cut,
// paste, select all and undo through the general pasteboard. Text longer than the field scrolls
// sideways to keep the caret in view while it has the focus, and shows its start without it;
// pasted line breaks become spaces. A placeholder shows while the text is empty.
//
// Control events: editingDidBegin when it takes the focus, editingChanged after each edit,
// editingDidEnd when it lets the focus go, editingDidEndOnExit (then it lets go) for Enter.
// A disabled field does not take the focus.
#include "platform/ui/views/Control.h"
#include "platform/ui/text/TextEditing.h"

#include <optional>

namespace ui {

class TextField : public Control {
public:
    static constexpr double horizontalInset = 8;

    explicit TextField(const gfx::Rect& frame = {});
    [[nodiscard]] static std::shared_ptr<TextField> make(const gfx::Rect& frame = {}) {
        return std::make_shared<TextField>(frame);
    }

    static const ClassInfo& staticClassInfo();
    const ClassInfo& classInfo() const override { return staticClassInfo(); }

    const std::string& text() const { return editing_.text(); }
    void setText(const std::string& text);
    const std::optional<std::string>& placeholder() const { return placeholder_; }
    void setPlaceholder(std::optional<std::string> placeholder);
    const gfx::Font& font() const { return font_; }
    void setFont(const gfx::Font& font);
    const gfx::Color& textColor() const { return textColor_; }
    void setTextColor(const gfx::Color& color);

    const TextEditing::Selection& selection() const { return editing_.selection(); }
    void setSelection(size_t anchor, size_t caret);

    // Responder.
    bool canBecomeFirstResponder() const override { return isEnabled(); }
    void insertText(const std::string& text) override;
    void deleteBackward() override;
    bool performKeyCommand(const KeyCommand& command) override;

    void touchesBegan(const Touches& touches, const Event& event) override;
    void touchesMoved(const Touches& touches, const Event& event) override;
    void willMoveToSuperview(View* superview) override;
    void layoutSubviews() override;
    void draw(DrawingContext& context, const gfx::Rect& rect) override;

protected:
    void didBecomeFirstResponder() override;
    void didResignFirstResponder() override;

private:
    gfx::TextLayout layout() const;
    double textTop() const;
    // Keeps the caret inside the visible part of the text.
    void scrollToCaret();
    size_t indexAt(gfx::Point point) const;
    void edited(bool changed);

    TextEditing editing_{false};
    std::optional<std::string> placeholder_;
    gfx::Font font_ = gfx::Font::systemFont(17);
    gfx::Color textColor_ = gfx::Color::label();
    double scroll_ = 0;
};

} // namespace ui
