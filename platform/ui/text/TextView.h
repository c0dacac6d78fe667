#pragma once
// A multi-line text entry: the text wraps at the view's width, Enter starts a new line, the arrow
// keys move by character and line (Shift extends the selection), Home and End go to the line's
// ends, and copy, cut, paste, select all and undo work through the general pasteboard. Tap to
// type (it becomes the first responder); drag to select. When the text is taller than the view
// it scrolls to keep the caret in view. A view that is not editable shows its text and takes no
// focus.
#include "platform/ui/text/TextEditing.h"
#include "platform/ui/views/View.h"

#include <functional>

namespace ui {

class TextView : public View {
public:
    static constexpr double inset = 8;

    explicit TextView(const gfx::Rect& frame = {});
    [[nodiscard]] static std::shared_ptr<TextView> make(const gfx::Rect& frame = {}) {
        return std::make_shared<TextView>(frame);
    }

    static const ClassInfo& staticClassInfo();
    const ClassInfo& classInfo() const override { return staticClassInfo(); }

    const std::string& text() const { return editing_.text(); }
    void setText(const std::string& text);
    const gfx::Font& font() const { return font_; }
    void setFont(const gfx::Font& font);
    const gfx::Color& textColor() const { return textColor_; }
    void setTextColor(const gfx::Color& color);
    bool isEditable() const { return editable_; }
    void setEditable(bool editable);

    const TextEditing::Selection& selection() const { return editing_.selection(); }
    void setSelection(size_t anchor, size_t caret);
    // How far the text is scrolled up.
    double contentOffset() const { return scroll_; }

    // Told after each edit the user makes (not after setText).
    std::function<void(TextView&)> textDidChange;

    // Responder.
    bool canBecomeFirstResponder() const override { return editable_; }
    void insertText(const std::string& text) override;
    void deleteBackward() override;
    bool performKeyCommand(const KeyCommand& command) override;

    void touchesBegan(const Touches& touches, const Event& event) override;
    void touchesMoved(const Touches& touches, const Event& event) override;
    void willMoveToSuperview(View* superview) override;
    void layoutSubviews() override;
    void draw(DrawingContext& context, const gfx::Rect& rect) override;

protected:
    void didBecomeFirstResponder() override { setNeedsDisplay(); }
    void didResignFirstResponder() override;

private:
    gfx::TextLayout layout() const;
    double textWidth() const;
    TextEditing::Lines lines() const;
    void scrollToCaret();
    size_t indexAt(gfx::Point point) const;
    void edited(bool changed);

    TextEditing editing_{true};
    gfx::Font font_ = gfx::Font::systemFont(17);
    gfx::Color textColor_ = gfx::Color::label();
    bool editable_ = true;
    double scroll_ = 0;
};

} // namespace ui
