#pragma once
// A button: a control showing a title and an image for its current state, centred side by side
// (image first). Titles, title colours and images are kept per state; a state without its own
// falls back to the normal state's. A system button draws its title in the tint colour and dims
// it while highlighted; a custom button draws what it is given (white titles by default).
#include "platform/ui/views/Control.h"
#include "platform/ui/views/Image.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

#include <map>

namespace ui {

class Button : public Control {
public:
    enum class ButtonType { custom, system };

    explicit Button(const gfx::Rect& frame = {}, ButtonType type = ButtonType::custom);
    [[nodiscard]] static std::shared_ptr<Button> make(const gfx::Rect& frame = {},
                                                      ButtonType type = ButtonType::custom) {
        return std::make_shared<Button>(frame, type);
    }

    static const ClassInfo& staticClassInfo();
    const ClassInfo& classInfo() const override { return staticClassInfo(); }

    ButtonType buttonType() const { return type_; }
    [[nodiscard]] std::optional<std::string> title(unsigned state) const;
    void setTitle(std::optional<std::string> title, unsigned state = normal);
    [[nodiscard]] std::optional<gfx::Color> titleColor(unsigned state) const;
    void setTitleColor(std::optional<gfx::Color> color, unsigned state = normal);
    std::shared_ptr<Image> image(unsigned state) const;
    void setImage(std::shared_ptr<Image> image, unsigned state = normal);

    [[nodiscard]] std::optional<std::string> currentTitle() const { return title(state()); }
    gfx::Color currentTitleColor() const;
    std::shared_ptr<Image> currentImage() const { return image(state()); }

    const std::shared_ptr<Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ImageView>& imageView() const { return imageView_; }

    void layoutSubviews() override;
    gfx::Size sizeThatFits(gfx::Size size) const override;
    void tintColorDidChange() override { updateContent(); }

protected:
    void stateDidChange() override { updateContent(); }

private:
    template <class T>
    static T lookup(const std::map<unsigned, T>& table, unsigned state);
    void updateContent();

    ButtonType type_;
    std::map<unsigned, std::optional<std::string>> titles_;
    std::map<unsigned, std::optional<gfx::Color>> titleColors_;
    std::map<unsigned, std::shared_ptr<Image>> images_;
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<ImageView> imageView_;
};

} // namespace ui
