#pragma once
// A label: read-only text in one font and colour, aligned in its bounds and centred vertically,
// on one line or several (numberOfLines 0: as many as fit). Its size that fits is the measured
// text, rounded up to whole points; a single-line label is measured without a width limit.
#include "platform/graphics/TextLayout.h"
#include "platform/ui/views/View.h"

#include <optional>
#include <string>

namespace ui {

enum class BaselineAdjustment { alignBaselines, alignCenters, none };
enum class LineBreakMode {
    byWordWrapping,
    byCharWrapping,
    byClipping,
    byTruncatingHead,
    byTruncatingTail,
    byTruncatingMiddle
};

class Label : public View {
public:
    explicit Label(const gfx::Rect& frame = {});
    [[nodiscard]] static std::shared_ptr<Label> make(const gfx::Rect& frame = {}) {
        return std::make_shared<Label>(frame);
    }

    static const ClassInfo& staticClassInfo();
    const ClassInfo& classInfo() const override { return staticClassInfo(); }

    [[nodiscard]] std::optional<std::string> text() const { return text_; }
    virtual void setText(std::optional<std::string> text);
    const gfx::Font& font() const { return font_; }
    void setFont(const gfx::Font& font);
    gfx::Color textColor() const { return textColor_; }
    void setTextColor(const gfx::Color& color);
    gfx::TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(gfx::TextAlignment alignment);
    int numberOfLines() const { return numberOfLines_; }
    void setNumberOfLines(int lines);
    // Kept for scene files; it only matters where text shrinks to fit, which labels here do not do.
    BaselineAdjustment baselineAdjustment() const { return baselineAdjustment_; }
    void setBaselineAdjustment(BaselineAdjustment adjustment) { baselineAdjustment_ = adjustment; }
    LineBreakMode lineBreakMode() const { return lineBreakMode_; }
    void setLineBreakMode(LineBreakMode mode) { lineBreakMode_ = mode; }

    // The text as laid out (font, alignment, lines).
    gfx::TextLayout textLayout() const;
    // Where the text lands inside the bounds: centred vertically, cut to the lines that fit.
    gfx::Rect textRect(const gfx::Rect& bounds) const;

    gfx::Size sizeThatFits(gfx::Size size) const override;
    gfx::Size intrinsicContentSize() const override;
    void draw(DrawingContext& context, const gfx::Rect& rect) override;

private:
    std::optional<std::string> text_;
    gfx::Font font_ = gfx::Font::systemFont(17);
    gfx::Color textColor_ = gfx::Color::label();
    gfx::TextAlignment alignment_ = gfx::TextAlignment::natural;
    int numberOfLines_ = 1;
    BaselineAdjustment baselineAdjustment_ = BaselineAdjustment::alignBaselines;
    LineBreakMode lineBreakMode_ = LineBreakMode::byTruncatingTail;
};

} // namespace ui
