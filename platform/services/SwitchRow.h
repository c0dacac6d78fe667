#pragma once
// A settings row: a title on the left and an on/off switch on the right. A tap anywhere on the
// row flips the switch and tells onChange; a disabled row is dimmed and ignores taps.
#include "platform/ui/views/Control.h"
#include "platform/ui/views/Label.h"

#include <functional>

namespace services {

class SwitchRow : public ui::Control {
public:
    static constexpr double height = 48;

    explicit SwitchRow(const std::string& title);

    bool isOn() const { return on_; }
    void setOn(bool on);
    void setRowEnabled(bool enabled);
    std::function<void(bool on)> onChange;

    void layoutSubviews() override;

private:
    std::shared_ptr<ui::Label> title_;
    std::shared_ptr<ui::View> track_;
    std::shared_ptr<ui::View> knob_;
    bool on_ = false;
};

} // namespace services
