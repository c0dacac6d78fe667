/*
 * Draws a slider out of its own layers and keeps its percentage text in step with its value. Each
 * draw ends in configure(), which places the outline and labels, renders the thumb if needed,
 * registers the change action and loads the value from the shared configuration. Value changes
 * from code and from the control's event both finish in updateProgressLabel().
 */
#include "screens/VLSlider.h"

#include "screens/VLConfiguration.h"
#include "screens/ViewImageHelpers.h"
#include "platform/ui/views/View.h"

#include <cmath>

namespace velmira {

const ui::ClassInfo& VLSlider::staticClassInfo() {
    static const ui::ClassInfo info = [] {
        ui::ClassInfo c("VLSlider", &Slider::staticClassInfo());
        c.property<VLSlider>("color", &VLSlider::color, &VLSlider::setColor)
            .property<VLSlider>("title", &VLSlider::title, &VLSlider::setTitle)
            .action<VLSlider>("valueChanged:", &VLSlider::valueChanged);
        return c;
    }();
    return info;
}

// The layer and labels exist from the start, so title and value can be set before the first draw;
// configure() sizes and attaches them.
VLSlider::VLSlider(const gfx::Rect& frame)
    : Slider(frame), baseLayer_(ui::Layer::make()), progressLabel_(ui::Label::make()), titleLabel_(ui::Label::make()) {}

void VLSlider::setTitle(std::optional<std::string> title) {
    title_ = std::move(title);
    titleLabel_->setText(title_);
}

void VLSlider::setValue(float value) {
    Slider::setValue(value);
    updateProgressLabel();
}

void VLSlider::valueChanged(const std::shared_ptr<ui::Object>&) { updateProgressLabel(); }

void VLSlider::draw(ui::DrawingContext& context, const gfx::Rect& rect) {
    Slider::draw(context, rect);
    configure();
}

// Indexes must be filled in the order 0, 1, 2, so that an insertion never lands beyond the end of
// the list.
void VLSlider::placeSublayer(const std::shared_ptr<ui::Layer>& sublayer, size_t index) {
    auto& sublayers = layer()->sublayers();
    if (index < sublayers.size() && sublayers[index] == sublayer)
        return; // already there: moving it would ask for another pass
    layer()->insertSublayer(sublayer, index);
}

void VLSlider::configure() {
    // Each setter returns early when nothing changes, so drawing again asks for no further draw.
    const gfx::Color clear = gfx::Color::clear();
    if (minimumTrackTintColor() != clear)
        setMinimumTrackTintColor(clear);
    if (maximumTrackTintColor() != clear)
        setMaximumTrackTintColor(clear);
    if (backgroundColor() != clear)
        setBackgroundColor(clear);
    if (thumbTintColor() != clear)
        setThumbTintColor(clear);

    gfx::Rect f = frame();
    double w = f.width(), h = f.height();
    baseLayer_->setBorderWidth(1);
    baseLayer_->setBorderColor(color_);
    baseLayer_->setMasksToBounds(true);
    baseLayer_->setBackgroundColor(clear);
    // A height of 40 gives an outline from y 10 to y 30 with radius 10, half its height, hence the
    // round ends.
    baseLayer_->setFrame({0, h / 4, w, h / 2});
    baseLayer_->setCornerRadius(baseLayer_->frame().height() / 2);
    placeSublayer(baseLayer_, 0);

    titleLabel_->setFrame({10, h / 4, w / 2, h / 2});
    titleLabel_->setText(title_);
    titleLabel_->setFont(gfx::Font::systemFont(13));
    titleLabel_->setTextColor(color_);
    titleLabel_->setTextAlignment(gfx::TextAlignment::left);
    placeSublayer(titleLabel_->layer(), 1);

    // At width 300 this box runs from 150 to 290, leaving the same margin of 10 on the right as
    // the title has on the left.
    progressLabel_->setFrame({w / 2, h / 4, w / 2 - 10, h / 2});
    // Only a placeholder: the update at the end of configure() replaces it.
    progressLabel_->setText("0%");
    progressLabel_->setFont(gfx::Font::systemFont(13));
    progressLabel_->setTextColor(color_);
    progressLabel_->setTextAlignment(gfx::TextAlignment::right);
    placeSublayer(progressLabel_->layer(), 2);

    // Height 40 gives a thumb of 24, a little taller than the outline of 20. A zero height renders
    // nothing, and the initial diameter of 0 makes the first real draw render one.
    double d = h * 3 / 5;
    if (d > 0 && (d != thumbDiameter_ || thumbColor_ != color_)) {
        auto thumb = ui::View::make({0, 0, d, d});
        thumb->setBackgroundColor(clear);
        thumb->layer()->setCornerRadius(d / 2);
        thumb->layer()->setBorderWidth(1);
        thumb->layer()->setBorderColor(color_);
        auto image = renderedImage(*thumb);
        // One picture for all the listed states, so the thumb looks the same when pressed or
        // disabled.
        for (unsigned state :
             {ui::normal, ui::highlighted, ui::application, ui::disabled, ui::focused, ui::reserved, ui::selected})
            setThumbImage(image, state);
        thumbDiameter_ = d;
        thumbColor_ = color_;
    }

    // Cannot move to the constructor, where weak_from_this() is still empty. The weak pointer also
    // keeps the slider from owning itself.
    addTarget(weak_from_this(), "valueChanged:", ui::valueChanged);

    auto& configuration = VLConfiguration::shared();
    // A dragged value must be in the configuration before the next draw, or this puts the old one
    // back. Other tags keep their value.
    switch (tag()) {
    case 0: setValue(configuration.currentUnsharpIntensityValue.floatValue()); break;
    case 1: setValue(configuration.currentContrastValue.floatValue()); break;
    case 2: setValue(configuration.currentSaturationValue.floatValue()); break;
    default: break;
    }
    updateProgressLabel();
}

void VLSlider::updateProgressLabel() {
    auto& configuration = VLConfiguration::shared();
    float reference = tag() == 0 ? configuration.defaultUnsharpIntensityValue.floatValue()
                                 : configuration.defaultContrastValue.floatValue();
    // A value of 0.75 against a reference of 0.5 gives "25%", and 0.25 gives "-25%"; no plus sign
    // is added.
    float difference = (value() - reference) * 100.0f;
    long percent = static_cast<long>(std::trunc(difference));
    progressLabel_->setText(std::to_string(percent) + "%");
}

} // namespace velmira
