/*
 * Keeps a value inside a range, turns it into a thumb position along a track, and turns finger
 * movement back into a value. The geometry in thumbRect serves both drawing and hit testing, and
 * touchesMoved applies the inverse of its formula, so the two must change together. A drag starts
 * in touchesBegan, and dragging_ decides whether later touches count until touchesEnded clears it.
 * Range changes and drags both pass through setValue, which does the clamping.
 */
#include "platform/ui/views/Slider.h"

#include "platform/ui/layers/DrawingContext.h"
#include "platform/ui/views/ImageView.h"

#include <algorithm>

namespace ui {

const ClassInfo& Slider::staticClassInfo() {
    static const ClassInfo info = [] {
        ClassInfo c("Slider", &Control::staticClassInfo());
        // Lambdas pick the plain getter and setter here, because value and setValue are overloaded
        // and a bare member pointer would be ambiguous.
        c.property<Slider>(
             "value", [](const Slider& s) { return s.value(); }, [](Slider& s, float v) { s.setValue(v); })
            .property<Slider>("minimumValue", &Slider::minimumValue, &Slider::setMinimumValue)
            .property<Slider>("maximumValue", &Slider::maximumValue, &Slider::setMaximumValue)
            .property<Slider>("continuous", &Slider::isContinuous, &Slider::setContinuous)
            .property<Slider>("minimumTrackTintColor", &Slider::minimumTrackTintColor,
                              &Slider::setMinimumTrackTintColor)
            .property<Slider>("maximumTrackTintColor", &Slider::maximumTrackTintColor,
                              &Slider::setMaximumTrackTintColor)
            .property<Slider>("thumbTintColor", &Slider::thumbTintColor, &Slider::setThumbTintColor)
            .property<Slider>(
                "thumbImage", [](const Slider& s) { return s.thumbImage(normal); },
                [](Slider& s, std::shared_ptr<Image> i) { s.setThumbImage(std::move(i), normal); });
        return c;
    }();
    return info;
}

Slider::Slider(const gfx::Rect& frame) : Control(frame) {}

void Slider::setValue(float value) {
    // std::clamp needs its lower bound not to exceed its upper one, hence the inner max.
    value = std::clamp(value, minimum_, std::max(minimum_, maximum_));
    if (value == value_)
        return;
    value_ = value;
    setNeedsDisplay();
}

void Slider::setMinimumValue(float minimum) {
    minimum_ = minimum;
    // A minimum above the maximum pulls the maximum up with it. With range 0 to 1 and value 0.5, a
    // minimum of 2 gives range 2 to 2, and the setValue call then moves the value to 2.
    maximum_ = std::max(maximum_, minimum_);
    setValue(value_);
}

void Slider::setMaximumValue(float maximum) {
    maximum_ = maximum;
    minimum_ = std::min(minimum_, maximum_);
    setValue(value_);
}

std::shared_ptr<Image> Slider::thumbImage(unsigned state) const {
    // A null image stored for a state counts as absent, so it also falls back to the normal
    // state's entry.
    if (auto found = thumbImages_.find(state); found != thumbImages_.end() && found->second)
        return found->second;
    auto normalImage = thumbImages_.find(normal);
    return normalImage == thumbImages_.end() ? nullptr : normalImage->second;
}

void Slider::setThumbImage(std::shared_ptr<Image> image, unsigned state) {
    thumbImages_[state] = std::move(image);
    setNeedsDisplay();
}

void Slider::setMinimumTrackTintColor(std::optional<gfx::Color> color) {
    minimumTrackTint_ = color;
    setNeedsDisplay();
}

void Slider::setMaximumTrackTintColor(std::optional<gfx::Color> color) {
    maximumTrackTint_ = color;
    setNeedsDisplay();
}

void Slider::setThumbTintColor(std::optional<gfx::Color> color) {
    thumbTint_ = color;
    setNeedsDisplay();
}

gfx::Size Slider::thumbSize() const {
    if (auto image = currentThumbImage())
        return image->size();
    return {defaultThumbDiameter, defaultThumbDiameter};
}

gfx::Rect Slider::trackRect() const {
    gfx::Rect b = bounds();
    return {b.minX(), b.midY() - trackHeight / 2, b.width(), trackHeight};
}

gfx::Rect Slider::thumbRect() const {
    gfx::Rect track = trackRect();
    gfx::Size size = thumbSize();
    // An empty range puts the thumb at the left end instead of dividing by zero.
    double span = maximum_ > minimum_ ? (value_ - minimum_) / (maximum_ - minimum_) : 0;
    // The thumb's centre travels the track width less one thumb width, so the thumb stays within
    // the track's ends. With a track 200 wide from 0, a thumb of 28 and a value of 0.25 in 0 to 1,
    // the centre is 14 + 0.25 * 172 = 57.
    double x = track.minX() + size.width / 2 + span * std::max(0.0, track.width() - size.width);
    return {x - size.width / 2, bounds().midY() - size.height / 2, size.width, size.height};
}

void Slider::draw(DrawingContext& context, const gfx::Rect&) {
    gfx::Rect track = trackRect();
    gfx::Rect thumb = thumbRect();
    double split = thumb.midX();
    auto bar = [&](double x0, double x1, const gfx::Color& color) {
        if (x1 > x0 && color.a > 0)
            context.fill(gfx::BezierPath::roundedRect({x0, track.minY(), x1 - x0, track.height()}, track.height() / 2),
                         color);
    };
    // Both bars end at the thumb's centre, so the thumb, drawn after them, covers the joint.
    bar(track.minX(), split, minimumTrackTint_.value_or(tintColor()));
    bar(split, track.maxX(), maximumTrackTint_.value_or(gfx::Color{0.47, 0.47, 0.5, 0.2}));
    if (auto image = currentThumbImage()) {
        ImageView::drawImage(context, *image, thumb, thumbTint_.value_or(tintColor()));
    } else {
        gfx::Color fill = thumbTint_.value_or(gfx::Color::white());
        if (fill.a > 0) {
            // This faint oval reaches half a point beyond the disc on each side and has to be
            // drawn first, leaving a thin rim around it.
            context.fill(gfx::BezierPath::oval(thumb.insetBy(-0.5, -0.5)), gfx::Color{0, 0, 0, 0.12});
            context.fill(gfx::BezierPath::oval(thumb), fill);
        }
    }
}

void Slider::touchesBegan(const Touches& touches, const Event& event) {
    if (!isEnabled() || touches.empty())
        return;
    gfx::Point p = touches.front()->location(this);
    // The thumb can be grabbed up to 10 points outside its rectangle. A touch elsewhere starts no
    // drag and isn't passed on to Control.
    dragging_ = thumbRect().insetBy(-10, -10).contains(p);
    if (!dragging_)
        return;
    // Remembering where the thumb was gripped keeps it from jumping to centre itself under the
    // finger on the first move.
    grabOffset_ = p.x - thumbRect().midX();
    valueAtGrab_ = value_;
    Control::touchesBegan(touches, event);
}

void Slider::touchesMoved(const Touches& touches, const Event& event) {
    if (!dragging_ || touches.empty())
        return;
    gfx::Rect track = trackRect();
    // At least 1, so a slider no wider than its thumb doesn't divide by zero below.
    double usable = std::max(1.0, track.width() - thumbSize().width);
    double x = touches.front()->location(this).x - grabOffset_ - track.minX() - thumbSize().width / 2;
    float before = value_;
    // Inverse of thumbRect: with the 200-wide track, a thumb of 28 and no grab offset, a finger at
    // 100 gives 86 / 172 = 0.5. Clamping holds the value at the end when the finger goes past it,
    // and the comparison below then sends nothing.
    setValue(float(minimum_ + (maximum_ - minimum_) * std::clamp(x / usable, 0.0, 1.0)));
    if (continuous_ && value_ != before)
        sendActions(valueChanged);
    Control::touchesMoved(touches, event);
}

void Slider::touchesEnded(const Touches& touches, const Event& event) {
    if (!dragging_)
        return;
    dragging_ = false;
    // Compared with the value at the grab, so a drag that returns to its starting value sends
    // nothing.
    if (!continuous_ && value_ != valueAtGrab_)
        sendActions(valueChanged);
    Control::touchesEnded(touches, event);
}

} // namespace ui
