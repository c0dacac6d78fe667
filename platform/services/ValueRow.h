#pragma once
// A settings row: a title on the left and the current choice on the right with a chevron; a tap
// tells onTap (which offers the choices). A disabled row is dimmed and ignores taps.
#include "platform/ui/views/Control.h"
#include "platform/ui/views/Label.h"

#include <functional>

namespace services {

class ValueRow : public ui::Control {
public:
    static constexpr double height = 48;

    explicit ValueRow(const std::string& title);

    void setValueText(const std::string& text);
    [[nodiscard]] std::optional<std::string> valueText() const { return value_->text(); }
    void setRowEnabled(bool enabled);
    std::function<void()> onTap;

    void layoutSubviews() override;

private:
    std::shared_ptr<ui::Label> title_;
    std::shared_ptr<ui::Label> value_;
    std::shared_ptr<ui::Label> chevron_;
};

} // namespace services
