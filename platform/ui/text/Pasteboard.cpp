/*
 * Each call goes to its connected function if there is one and otherwise to text_; the two are
 * tested separately, so both must be connected to share one text.
 */
#include "platform/ui/text/Pasteboard.h"

namespace ui {

Pasteboard& Pasteboard::general() {
    static Pasteboard pasteboard;
    return pasteboard;
}

std::optional<std::string> Pasteboard::string() const { return read_ ? read_() : text_; }

void Pasteboard::setString(const std::string& text) {
    if (write_)
        write_(text);
    else
        text_ = text;
}

void Pasteboard::connect(std::function<std::optional<std::string>()> read,
                         std::function<void(const std::string&)> write) {
    read_ = std::move(read);
    write_ = std::move(write);
}

} // namespace ui
