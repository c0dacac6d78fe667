#pragma once
// A slider: a value between a minimum and a maximum, shown as a thumb on a track whose part left
// of the thumb is the minimum track (in the minimum-track tint, else the tint colour) and whose
// part right of it is the maximum track. Dragging the thumb moves the value with the finger and
// sends valueChanged at every change (continuous), or once when the finger lifts (not
// continuous); setting the value by code sends nothing. The thumb is the image for the current
// state (falling back to the normal state's), else a white disc.
#include "platform/ui/views/Control.h"
#include "platform/ui/views/Image.h"

#include <map>

namespace ui {

class Slider : public Control {
public:
    static constexpr double defaultThumbDiameter = 28;
    static constexpr double trackHeight = 4;

    explicit Slider(const gfx::Rect& frame = {});
    [[nodiscard]] static std::shared_ptr<Slider> make(const gfx::Rect& frame = {}) {
        return std::make_shared<Slider>(frame);
    }

    static const ClassInfo& staticClassInfo();
    const ClassInfo& classInfo() const override { return staticClassInfo(); }

    // Key-value setting keeps its names beside the slider's own value.
    using Object::setValue;
    using Object::value;

    float value() const { return value_; }
    // The plain value setter: clamps into the range. Subclasses that show the value override it.
    virtual void setValue(float value);
    void setValue(float value, bool /*animated*/) { setValue(value); }
    float minimumValue() const { return minimum_; }
    void setMinimumValue(float minimum);
    float maximumValue() const { return maximum_; }
    void setMaximumValue(float maximum);
    bool isContinuous() const { return continuous_; }
    void setContinuous(bool continuous) { continuous_ = continuous; }

    std::shared_ptr<Image> thumbImage(unsigned state) const;
    void setThumbImage(std::shared_ptr<Image> image, unsigned state);
    std::shared_ptr<Image> currentThumbImage() const { return thumbImage(this->state()); }
    [[nodiscard]] std::optional<gfx::Color> minimumTrackTintColor() const { return minimumTrackTint_; }
    void setMinimumTrackTintColor(std::optional<gfx::Color> color);
    [[nodiscard]] std::optional<gfx::Color> maximumTrackTintColor() const { return maximumTrackTint_; }
    void setMaximumTrackTintColor(std::optional<gfx::Color> color);
    [[nodiscard]] std::optional<gfx::Color> thumbTintColor() const { return thumbTint_; }
    void setThumbTintColor(std::optional<gfx::Color> color);

    gfx::Rect trackRect() const;
    gfx::Rect thumbRect() const;

    void draw(DrawingContext& context, const gfx::Rect& rect) override;
    void touchesBegan(const Touches& touches, const Event& event) override;
    void touchesMoved(const Touches& touches, const Event& event) override;
    void touchesEnded(const Touches& touches, const Event& event) override;
    void tintColorDidChange() override { setNeedsDisplay(); }

protected:
    void stateDidChange() override { setNeedsDisplay(); }

private:
    gfx::Size thumbSize() const;

    float value_ = 0;
    float minimum_ = 0;
    float maximum_ = 1;
    bool continuous_ = true;
    bool dragging_ = false;
    double grabOffset_ = 0; // finger x minus thumb centre x when the drag began
    float valueAtGrab_ = 0;
    std::map<unsigned, std::shared_ptr<Image>> thumbImages_;
    std::optional<gfx::Color> minimumTrackTint_;
    std::optional<gfx::Color> maximumTrackTint_;
    std::optional<gfx::Color> thumbTint_;
};

} // namespace ui
