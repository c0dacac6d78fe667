#pragma once
// The general pasteboard: the text the user copied, shared with other applications. The desktop
// window connects it to the desktop's clipboard; without a window (tests) it keeps the text
// itself. Main thread only.
#include <functional>
#include <optional>
#include <string>

namespace ui {

class Pasteboard {
public:
    static Pasteboard& general();

    // The copied text, or nothing when the clipboard holds no text.
    [[nodiscard]] std::optional<std::string> string() const;
    void setString(const std::string& text);

    // Where the text really lives (the desktop's clipboard); empty functions keep it here.
    void connect(std::function<std::optional<std::string>()> read, std::function<void(const std::string&)> write);

private:
    Pasteboard() = default;
    std::optional<std::string> text_;
    std::function<std::optional<std::string>()> read_;
    std::function<void(const std::string&)> write_;
};

} // namespace ui
