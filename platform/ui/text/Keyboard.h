#pragma once
// The on-screen keyboard: the notifications the platform posts when it moves, the keys of their
// user info, and where it is now. A desktop has no on-screen keyboard, so its frame is none and
// its height 0 unless whatever shows one reports it here. Main thread only.
//
// User info of the four notifications: under keyboardFrameEndUserInfoKey the keyboard's frame at
// the end of its move (a gfx::Rect in screen points), under keyboardAnimationDurationUserInfoKey
// the length of the move in seconds (a double).
#include "platform/graphics/Geometry.h"

#include <optional>

namespace ui {

inline constexpr const char* keyboardWillShowNotification = "UIKeyboardWillShowNotification";
inline constexpr const char* keyboardDidShowNotification = "UIKeyboardDidShowNotification";
inline constexpr const char* keyboardWillHideNotification = "UIKeyboardWillHideNotification";
inline constexpr const char* keyboardDidHideNotification = "UIKeyboardDidHideNotification";

inline constexpr const char* keyboardFrameEndUserInfoKey = "UIKeyboardFrameEndUserInfoKey";
inline constexpr const char* keyboardAnimationDurationUserInfoKey = "UIKeyboardAnimationDurationUserInfoKey";

class Keyboard {
public:
    static Keyboard& current();

    // The frame of the keyboard on screen, or none while no keyboard is shown.
    const std::optional<gfx::Rect>& frame() const { return frame_; }
    void setFrame(std::optional<gfx::Rect> frame) { frame_ = frame; }
    double height() const { return frame_ ? frame_->height() : 0; }

private:
    Keyboard() = default;
    std::optional<gfx::Rect> frame_;
};

} // namespace ui
