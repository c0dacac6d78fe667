/*
 * Shows one shared progress or status box over the application's window. The class-level calls
 * queue their work on the main queue, where it builds or reuses the background, box, label and one
 * content view, then sizes, places and fades in the result. The display's own alpha serves as the
 * record of whether it is showing: 1 from the start of a show until a hide has finished. Content
 * with a set lifetime starts a timer that hides it; the rest stays until dismissed. Hiding ends by
 * destroying the views, so the next show builds them afresh.
 */
#include "kit/ProgressHUD.h"

#include "platform/foundation/MainQueue.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/graphics/TextLayout.h"
#include "platform/ui/views/ActivityIndicatorView.h"
#include "platform/ui/application/Application.h"
#include "platform/ui/application/DeviceOrientation.h"
#include "platform/ui/text/Keyboard.h"
#include "platform/ui/views/Screen.h"
#include "platform/ui/views/SymbolImage.h"
#include "platform/ui/views/Window.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace velmira {

namespace {

// Indexed by the numeric value of AlertIcon, so the order here must follow the enum's. A new icon
// needs its name at the matching place and a larger array size.
constexpr std::array<std::string_view, 19> alertSymbolNames{
    "heart.fill",
    "doc.fill",
    "bookmark.fill",
    "moon.fill",
    "star.fill",
    "exclamationmark.triangle.fill",
    "flag.fill",
    "envelope.fill",
    "questionmark.diamond.fill",
    "bolt.fill",
    "shuffle",
    "eject.fill",
    "creditcard.fill",
    "rotate.right.fill",
    "hand.thumbsup.fill",
    "hand.thumbsdown.fill",
    "hand.raised.fill",
    "cart.fill",
    "magnifyingglass",
};

// The window the display goes into: the application's first, else the key window (a window
// shown outside any scene), else a new one that is never shown.
std::shared_ptr<ui::Window> firstWindow() {
    auto& application = ui::Application::shared();
    auto windows = application.windows();
    if (!windows.empty())
        return windows.front();
    if (auto key = application.keyWindow())
        return key;
    return std::make_shared<ui::Window>();
}

// Characters as a reader counts them: code points of the UTF-8 text.
std::size_t characterCount(const std::string& text) {
    // UTF-8 continuation bytes have the top bits 10 and are skipped, so only the first byte of
    // each code point counts: the two bytes C3 A9 of an accented e give 1.
    return std::count_if(text.begin(), text.end(),
                         [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; });
}

} // namespace

// The checked at() throws std::out_of_range for an enum value outside 0 to 18 instead of reading
// past the table.
std::string_view symbolName(AlertIcon icon) { return alertSymbolNames.at(static_cast<std::size_t>(icon)); }

ProgressHUD& ProgressHUD::shared() {
    // Lives for the whole run, past the end of main(): it is never destroyed.
    static const std::shared_ptr<ProgressHUD>* const instance = [] {
        // Covers the main screen and starts at alpha 0, the hidden state; at alpha 1 the first
        // showAnimated would take the box for already shown and return early.
        auto* holder = new std::shared_ptr<ProgressHUD>(std::make_shared<ProgressHUD>(ui::Screen::main().bounds()));
        (*holder)->setAlpha(0);
        return holder;
    }();
    return **instance;
}

// The two tinted images are the fallbacks for showSuccessImage and showErrorImage; alwaysOriginal
// keeps their green and red from being replaced by a view's tint. The notification names are kept
// as members because they are used twice: to register, and to tell the notifications apart in
// setupPosition.
ProgressHUD::ProgressHUD(const gfx::Rect& frame)
    : View(frame), colorHUD_(*gfx::Color::fromHex("3aabd2")),
      imageSuccess_(ui::SymbolImage::checkmarkImage()->withTintColor(gfx::Color::systemGreen(),
                                                                     ui::Image::RenderingMode::alwaysOriginal)),
      imageError_(ui::SymbolImage::removeImage()->withTintColor(gfx::Color::systemRed(),
                                                                ui::Image::RenderingMode::alwaysOriginal)),
      keyboardWillShow_(ui::keyboardWillShowNotification), keyboardWillHide_(ui::keyboardWillHideNotification),
      keyboardDidShow_(ui::keyboardDidShowNotification), keyboardDidHide_(ui::keyboardDidHideNotification),
      orientationDidChange_(ui::deviceOrientationDidChangeNotification) {}

const ui::ClassInfo& ProgressHUD::staticClassInfo() {
    static const ui::ClassInfo info("ProgressHUD", &View::staticClassInfo());
    return info;
}

// Class-level calls.

void ProgressHUD::post(std::function<void(ProgressHUD&)> work) {
    // The block owns the work and whatever it captured, so the caller may return at once. The
    // shared display is looked up when the block runs, not when it is queued.
    foundation::mainQueue().async([work = std::move(work)] { work(shared()); });
}

void ProgressHUD::dismiss() {
    // When nothing is showing, hideAnimated returns without effect, so a surplus dismiss does
    // nothing.
    post([](ProgressHUD& hud) { hud.hideAnimated(); });
}

void ProgressHUD::show(Text text, bool interaction) {
    post([text = std::move(text), interaction](ProgressHUD& hud) {
        hud.showUntilDismissed(text, std::nullopt, interaction);
    });
}

void ProgressHUD::showAlertIcon(Text text, AlertIcon icon, bool interaction) {
    // The image is made here, on the calling thread, in the colour of the moment.
    std::shared_ptr<ui::Image> image;
    // If no symbol is found the image stays null; setup then counts no content and shows the
    // running animation instead, still with the automatic hide.
    if (auto symbol = ui::SymbolImage::systemImage(symbolName(icon)))
        image = symbol->withTintColor(colorAnimation(), ui::Image::RenderingMode::alwaysOriginal);
    post([text = std::move(text), image, interaction](ProgressHUD& hud) {
        hud.setup(text, std::nullopt, std::nullopt, image, true, interaction);
    });
}

void ProgressHUD::showAnimatedIcon(Text text, AnimatedIcon icon, bool interaction) {
    post([text = std::move(text), icon, interaction](ProgressHUD& hud) {
        hud.setup(text, std::nullopt, icon, nullptr, true, interaction);
    });
}

void ProgressHUD::showSuccessImage(Text text, std::shared_ptr<ui::Image> image, bool interaction) {
    post([text = std::move(text), image = std::move(image), interaction](ProgressHUD& hud) {
        // A null image is replaced on the main queue by the stock one, which is a member of the
        // display.
        hud.setup(text, std::nullopt, std::nullopt, image ? image : hud.imageSuccess_, true, interaction);
    });
}

void ProgressHUD::showErrorImage(Text text, std::shared_ptr<ui::Image> image, bool interaction) {
    post([text = std::move(text), image = std::move(image), interaction](ProgressHUD& hud) {
        hud.setup(text, std::nullopt, std::nullopt, image ? image : hud.imageError_, true, interaction);
    });
}

void ProgressHUD::showSuccessIcon(Text text, bool interaction) {
    post([text = std::move(text), interaction](ProgressHUD& hud) {
        // The last argument asks for the coloured border around the box; the failed and added
        // icons go without it.
        hud.setup(text, std::nullopt, AnimatedIcon::succeed, nullptr, true, interaction, true);
    });
}

void ProgressHUD::showFailureIcon(Text text, bool interaction) {
    post([text = std::move(text), interaction](ProgressHUD& hud) {
        hud.setup(text, std::nullopt, AnimatedIcon::failed, nullptr, true, interaction);
    });
}

void ProgressHUD::showAddedIcon(Text text, bool interaction) {
    post([text = std::move(text), interaction](ProgressHUD& hud) {
        hud.setup(text, std::nullopt, AnimatedIcon::added, nullptr, true, interaction);
    });
}

void ProgressHUD::showProgress(double value, bool interaction) {
    // Repeated calls while the box is up reuse the same progress view and only move its value, so
    // a task can report often without the box fading in again.
    post([value, interaction](ProgressHUD& hud) { hud.showUntilDismissed(std::nullopt, value, interaction); });
}

void ProgressHUD::showProgress(Text text, double value, bool interaction) {
    post([text = std::move(text), value, interaction](ProgressHUD& hud) {
        hud.showUntilDismissed(text, value, interaction);
    });
}

// Instance steps.

void ProgressHUD::showUntilDismissed(const Text& text, std::optional<double> progress, bool interaction) {
    // The order matters: registration tests for a background that does not exist yet, each view is
    // added to the one made before it, and sizing needs the label's text and the content in place.
    // No timer is started here, and showAnimated cancels one left by an earlier call.
    setupNotifications();
    setupBackground(interaction);
    setupToolbar();
    setupLabel(text);
    if (progress)
        setupProgress(*progress);
    else
        setupAnimation();
    setupSize();
    setupPosition();
    showAnimated();
}

void ProgressHUD::setup(Text text, std::optional<double> progress, std::optional<AnimatedIcon> icon,
                        std::shared_ptr<ui::Image> image, bool autoHide, bool interaction, bool border) {
    // The same sequence as showUntilDismissed, with a choice of icon or image, an optional border
    // and an optional automatic hide.
    setupNotifications();
    setupBackground(interaction);
    setupToolbar();
    setupLabel(text);

    // Counts the kinds of content given. None means the running animation and exactly one selects
    // its own step; with two or more no branch runs, so a caller should pass at most one.
    int given = int(progress.has_value()) + int(icon.has_value()) + int(image != nullptr);
    if (given == 0)
        setupAnimation();
    else if (given == 1 && progress)
        setupProgress(*progress);
    else if (given == 1 && icon)
        setupAnimatedIcon(*icon);
    else if (given == 1)
        setupStaticImage(image);

    if (border) {
        toolbarHUD_->layer()->setBorderWidth(5);
        toolbarHUD_->layer()->setBorderColor(colorHUD_);
    }

    setupSize();
    setupPosition();
    showAnimated();

    // Must come after showAnimated, which cancels the current timer and would otherwise cancel
    // this one.
    if (autoHide) {
        auto current = labelStatus_->text();
        // Longer text stays up longer: 10 characters give 1.25 + 0.3 = 1.55 seconds, and no text
        // gives 1.25.
        double delay = 1.25 + 0.03 * double(current ? characterCount(*current) : 0);
        // The display owns the timer and the timer owns the block, so a strong pointer in the
        // block would form a cycle.
        std::weak_ptr<ProgressHUD> weak = std::static_pointer_cast<ProgressHUD>(shared_from_this());
        timer_ = foundation::Timer::scheduled(delay, false, [weak](foundation::Timer&) {
            if (auto hud = weak.lock())
                hud->hideAnimated();
        });
    }
}

void ProgressHUD::setupNotifications() {
    // An existing background means the observers are already registered. destroyViews drops both
    // together, which keeps this test valid; it is also why this step has to run before
    // setupBackground.
    if (viewBackground_)
        return;
    auto self = std::static_pointer_cast<ProgressHUD>(shared_from_this());
    auto& center = foundation::NotificationCenter::defaultCenter();
    for (const std::string* name :
         {&keyboardWillShow_, &keyboardWillHide_, &keyboardDidShow_, &keyboardDidHide_, &orientationDidChange_})
        center.addObserver(self, &ProgressHUD::setupPosition, *name);
}

void ProgressHUD::setupBackground(bool interaction) {
    if (!viewBackground_) {
        viewBackground_ = ui::View::make(bounds());
        firstWindow()->addSubview(viewBackground_);
    }
    viewBackground_->setBackgroundColor(gfx::Color::clear());
    // With interaction allowed the background ignores touches, so they reach the views beneath it;
    // otherwise it covers the window and takes them.
    viewBackground_->setUserInteractionEnabled(!interaction);
}

void ProgressHUD::setupToolbar() {
    if (!toolbarHUD_) {
        toolbarHUD_ = TransparentToolbar::make({});
        toolbarHUD_->setTranslucent(false);
        toolbarHUD_->setClipsToBounds(true);
        // Only an initial radius; setupSize replaces it once the box has its height.
        toolbarHUD_->layer()->setCornerRadius(5);
        toolbarHUD_->layer()->setMasksToBounds(true);
        viewBackground_->addSubview(toolbarHUD_);
    }
    // Done on every show, unlike the settings above, so a changed colour also reaches a box that
    // is already up.
    toolbarHUD_->layer()->setBorderColor(colorHUD_);
    toolbarHUD_->setBarTintColor(gfx::Color::clear());
}

void ProgressHUD::setupLabel(const Text& text) {
    if (!labelStatus_) {
        labelStatus_ = ui::Label::make();
        labelStatus_->setTextAlignment(gfx::TextAlignment::center);
        labelStatus_->setBaselineAdjustment(ui::BaselineAdjustment::alignCenters);
        // Zero lines means no limit, so long text wraps instead of being cut to one line.
        labelStatus_->setNumberOfLines(0);
        toolbarHUD_->addSubview(labelStatus_);
    }
    // Empty text is stored as no text, so setupSize gives it the plain 120 x 120 box rather than
    // room for a blank label.
    labelStatus_->setText(text && !text->empty() ? text : std::nullopt);
    labelStatus_->setFont(fontStatus_);
    labelStatus_->setTextColor(colorStatus_);
    labelStatus_->setHidden(!text);
}

// Makes one content view the only one in the box. The others are detached but still held by their
// members, ready for reuse until destroyViews; a view already in place is left alone.
void ProgressHUD::placeContent(const std::shared_ptr<ui::View>& keep) {
    for (ui::View* content : std::initializer_list<ui::View*>{viewProgress_.get(), viewAnimation_.get(),
                                                              viewAnimatedIcon_.get(), staticImageView_.get()})
        if (content && content != keep.get())
            content->removeFromSuperview();
    if (!keep->superview())
        toolbarHUD_->addSubview(keep);
}

void ProgressHUD::setupProgress(double progress) {
    if (!viewProgress_) {
        viewProgress_ = ProgressView::make({});
        // The colour is read only when the view is made, which happens again after destroyViews.
        viewProgress_->color = colorProgress_;
        viewProgress_->setFrame({0, 0, 70, 70});
    }
    placeContent(viewProgress_);
    viewProgress_->setProgress(progress, 0.2);
}

void ProgressHUD::setupAnimation() {
    if (!viewAnimation_)
        viewAnimation_ = ui::View::make({0, 0, 60, 60});
    placeContent(viewAnimation_);
    // Clears what the last call left, both subviews and bare layers, or a repeated show would
    // stack a second animation on the first. The list is taken into a local because removing a
    // subview changes the host's own list.
    for (auto subviews = viewAnimation_->subviews(); auto& subview : subviews)
        subview->removeFromSuperview();
    viewAnimation_->layer()->removeAllSublayers();

    ui::View& host = *viewAnimation_;
    switch (animationType_) {
    case AnimationType::systemActivityIndicator: {
        auto indicator = ui::ActivityIndicatorView::make(ui::ActivityIndicatorView::Style::large);
        indicator->setFrame(host.bounds());
        indicator->setColor(colorAnimation_);
        indicator->setHidesWhenStopped(true);
        indicator->startAnimating();
        // Applied after the frame is set, because a frame assigned to a scaled view would be read
        // in scaled terms. The 60-point frame becomes 96 points wide.
        indicator->setTransform(gfx::AffineTransform::scale(1.6, 1.6));
        host.addSubview(indicator);
        break;
    }
    case AnimationType::horizontalCirclesPulse: buildHorizontalCirclesPulse(host); break;
    case AnimationType::lineScaling: buildLineScaling(host); break;
    case AnimationType::singleCirclePulse: buildSingleCirclePulse(host); break;
    case AnimationType::multipleCirclePulse: buildMultipleCirclePulse(host); break;
    case AnimationType::singleCircleScaleRipple: buildSingleCircleScaleRipple(host); break;
    case AnimationType::multipleCircleScaleRipple: buildMultipleCircleScaleRipple(host); break;
    case AnimationType::circleSpinFade: buildCircleSpinFade(host); break;
    case AnimationType::lineSpinFade: buildLineSpinFade(host); break;
    case AnimationType::circleRotateChase: buildCircleRotateChase(host); break;
    case AnimationType::circleStrokeSpin: buildCircleStrokeSpin(host); break;
    }
}

void ProgressHUD::setupAnimatedIcon(AnimatedIcon icon) {
    if (!viewAnimatedIcon_)
        viewAnimatedIcon_ = ui::View::make({0, 0, 70, 70});
    placeContent(viewAnimatedIcon_);
    // Removes the previous icon's layers so that the new one is not drawn over them.
    viewAnimatedIcon_->layer()->removeAllSublayers();

    switch (icon) {
    case AnimatedIcon::succeed: buildSucceedIcon(*viewAnimatedIcon_); break;
    case AnimatedIcon::failed: buildFailedIcon(*viewAnimatedIcon_); break;
    case AnimatedIcon::added: buildAddedIcon(*viewAnimatedIcon_); break;
    }
}

void ProgressHUD::setupStaticImage(std::shared_ptr<ui::Image> image) {
    if (!staticImageView_)
        staticImageView_ = ui::ImageView::make({0, 0, 60, 60});
    placeContent(staticImageView_);
    staticImageView_->setImage(std::move(image));
    // Keeps the image's proportions inside the 60 x 60 view, leaving space on the sides where they
    // differ.
    staticImageView_->setContentMode(ui::ContentMode::scaleAspectFit);
}

// Fits the box to its text and centres the content. Without text the box is 120 x 120 with the
// content at (60, 60); with text the content's centre sits at height 55 and the label goes below
// it.
void ProgressHUD::setupSize() {
    double width = 120;
    double height = 120;
    std::optional<std::string> text = labelStatus_->text();
    if (text) {
        gfx::TextLayout layout{*text, labelStatus_->font(), gfx::TextAlignment::natural, 0};
        gfx::Size measured = layout.measure({250, 250});
        // Text measured at 100 x 20 gives a box of 160 x 140 and a label at (30, 105), ending 15
        // points above the bottom edge. Narrow text, such as 40 points, still gets the minimum
        // width of 120.
        width = std::max(std::ceil(measured.width) + 60, 120.0);
        height = std::ceil(measured.height) + 120;
        labelStatus_->setFrame(
            {(width - measured.width) / 2, (height - measured.height) / 2 + 45, measured.width, measured.height});
    }

    // Sets the bounds, not the frame, so the box's centre and any transform on it are kept.
    toolbarHUD_->setBounds({0, 0, width, height});
    // Measured on the frame, which carries the box's current scale.
    toolbarHUD_->layer()->setCornerRadius(toolbarHUD_->frame().height() / 2);

    gfx::Point centre{width / 2, text ? 55 : height / 2};
    for (ui::View* content : std::initializer_list<ui::View*>{viewProgress_.get(), viewAnimation_.get(),
                                                              viewAnimatedIcon_.get(), staticImageView_.get()})
        if (content)
            content->setCenter(centre);
}

void ProgressHUD::setupPosition() { moveBox(keyboardHeight(), 0); }

// Follows the keyboard. A show notification gives the coming height in its end frame, a hide
// notification means 0, and any other, such as a change of orientation, uses the current height.
void ProgressHUD::setupPosition(const foundation::Notification& notification) {
    const std::string& name = notification.name;
    const double* duration = notification.value<double>(ui::keyboardAnimationDurationUserInfoKey);
    double keyboard = 0;
    if (name == keyboardWillShow_ || name == keyboardDidShow_) {
        const gfx::Rect* frame = notification.value<gfx::Rect>(ui::keyboardFrameEndUserInfoKey);
        keyboard = frame ? frame->height() : 0;
    } else if (name != keyboardWillHide_ && name != keyboardDidHide_) {
        keyboard = keyboardHeight();
    }
    // A notification without a duration moves the box at once.
    moveBox(keyboard, duration ? *duration : 0);
}

void ProgressHUD::moveBox(double keyboardHeight, double duration) {
    gfx::Rect area = firstWindow()->bounds();
    if (!toolbarHUD_ || !viewBackground_)
        return;
    ui::View::animate(duration, 0, ui::animationAllowUserInteraction, [&] {
        // Centres the box in the space above the keyboard: in a window 800 high with a 300-high
        // keyboard the centre is at 250, without a keyboard at 400. The block captures locals by
        // reference, so it relies on animate running it before returning.
        toolbarHUD_->setCenter({area.width() / 2, (area.height() - keyboardHeight) / 2});
        viewBackground_->setFrame(area);
    });
}

double ProgressHUD::keyboardHeight() const { return ui::Keyboard::current().height(); }

void ProgressHUD::showAnimated() {
    // Comes before the early return below, so that new content in a box already showing is not
    // hidden by the timer of the old content.
    if (timer_) {
        timer_->invalidate();
        timer_.reset();
    }
    // A box already on screen keeps its place and just shows its new content, without a second
    // entrance.
    if (alpha() == 1 || !toolbarHUD_)
        return;
    setAlpha(1);
    toolbarHUD_->setAlpha(0);
    toolbarHUD_->setTransform(gfx::AffineTransform::scale(1.4, 1.4));
    ui::View::animate(0.15, 0, ui::animationCurveEaseIn | ui::animationAllowUserInteraction, [this] {
        toolbarHUD_->setTransform(gfx::AffineTransform::scale(1 / 1.4, 1 / 1.4));
        toolbarHUD_->setAlpha(1);
    });
}

void ProgressHUD::hideAnimated() {
    // Alpha is 1 only while the display is up, so a late timer or a surplus dismiss ends here.
    if (alpha() != 1)
        return;
    std::weak_ptr<ProgressHUD> weak = std::static_pointer_cast<ProgressHUD>(shared_from_this());
    ui::View::animate(
        0.15, 0, ui::animationCurveEaseIn | ui::animationAllowUserInteraction,
        [this] {
            if (!toolbarHUD_)
                return;
            toolbarHUD_->setTransform(gfx::AffineTransform::scale(0.3, 0.3));
            toolbarHUD_->setAlpha(0);
        },
        [weak](bool) {
            // The views go only after the fade has ended, and the alpha returns to 0 last, which
            // lets the next showAnimated run its entrance again.
            if (auto hud = weak.lock()) {
                hud->destroyViews();
                hud->setAlpha(0);
            }
        });
}

// Returns the display to its unbuilt state: observers, views and timer are dropped, while the
// colour and font settings stay for the next show.
void ProgressHUD::destroyViews() {
    foundation::NotificationCenter::defaultCenter().removeObserver(this);
    auto takeOut = [](auto& view) {
        if (view)
            view->removeFromSuperview();
        view.reset();
    };
    // Content and label go before the box that holds them, and the box before the background. Each
    // pointer is also reset, because the setup steps build a view only when its pointer is null.
    takeOut(staticImageView_);
    takeOut(viewAnimatedIcon_);
    takeOut(viewAnimation_);
    takeOut(viewProgress_);
    takeOut(labelStatus_);
    takeOut(toolbarHUD_);
    takeOut(viewBackground_);
    if (timer_) {
        timer_->invalidate();
        timer_.reset();
    }
}

} // namespace velmira
