#pragma once
// The device the program runs as (the platform's current device): a phone or a tablet. The
// device profile decides at launch; tests set it. Main thread only.
namespace ui {

enum class UserInterfaceIdiom { phone, pad };

class Device {
public:
    static Device& current();

    UserInterfaceIdiom userInterfaceIdiom() const { return idiom_; }
    void setUserInterfaceIdiom(UserInterfaceIdiom idiom) { idiom_ = idiom; }
    bool isPad() const { return idiom_ == UserInterfaceIdiom::pad; }

private:
    Device() = default;
    UserInterfaceIdiom idiom_ = UserInterfaceIdiom::phone;
};

} // namespace ui
