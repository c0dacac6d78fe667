#pragma once
// The application's heads-up display: one shared overlay, centred over the application's first
// window, that shows a short status text with one of an activity animation, a progress ring, an
// animated icon or a static image.
//
// Any thread may call the class-level calls; each posts one work item to the main queue, where
// all view work, the keyboard and rotation notifications and the auto-hide timer run. Icon and
// image calls hide themselves 1.25 s + 0.03 s per character of the text after their work item
// ran; the plain text and progress calls stay until dismiss(). The appearance settings are plain
// values on the shared instance, set and read on the main thread, used by the next step that
// reads them.
//
// The instance is never placed in a window: its alpha is the shown flag (1 while up, 0 while
// down). While up, the first window holds viewBackground (covering the window, swallowing
// touches unless `interaction`), which holds the box (toolbarHUD), which holds the label and the
// one content view in use; content views not in use leave the tree but stay until the display
// is torn down.
//
// States: down (alpha 0, no views, no observers, no timer) -> a show builds, lays out and
// animates in -> up (alpha 1; further shows reuse the views and appear without a second
// animation) -> dismiss() or the timer starts a 0.15 s hide, whose end tears everything down,
// sweeping away whatever was shown meanwhile -> down.
#include "kit/ProgressView.h"
#include "kit/TransparentToolbar.h"
#include "platform/foundation/Notification.h"
#include "platform/foundation/Timer.h"
#include "platform/ui/views/Image.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/View.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace velmira {

enum class AnimationType {
    systemActivityIndicator,
    horizontalCirclesPulse,
    lineScaling,
    singleCirclePulse,
    multipleCirclePulse,
    singleCircleScaleRipple,
    multipleCircleScaleRipple,
    circleSpinFade,
    lineSpinFade,
    circleRotateChase,
    circleStrokeSpin,
};

enum class AnimatedIcon { succeed, failed, added };

enum class AlertIcon {
    heart,
    doc,
    bookmark,
    moon,
    star,
    exclamation,
    flag,
    message,
    question,
    bolt,
    shuffle,
    eject,
    card,
    rotate,
    like,
    dislike,
    privacy,
    cart,
    search,
};

// The system symbol that an alert icon shows ("heart.fill" for heart...).
std::string_view symbolName(AlertIcon icon);

class ProgressHUD : public ui::View {
public:
    using Text = std::optional<std::string>;

    // The one instance, made on first use with the main screen's bounds and alpha 0.
    static ProgressHUD& shared();

    // Class-level calls: any thread; each posts its work to the main queue and returns at once.
    static void dismiss();
    static void show(Text text = std::nullopt, bool interaction = true);
    static void showAlertIcon(Text text, AlertIcon icon, bool interaction = true);
    static void showAnimatedIcon(Text text, AnimatedIcon icon, bool interaction = true);
    static void showSuccessImage(Text text = std::nullopt, std::shared_ptr<ui::Image> image = nullptr,
                                 bool interaction = true);
    static void showErrorImage(Text text = std::nullopt, std::shared_ptr<ui::Image> image = nullptr,
                               bool interaction = true);
    static void showSuccessIcon(Text text = std::nullopt, bool interaction = true);
    static void showFailureIcon(Text text = std::nullopt, bool interaction = true);
    static void showAddedIcon(Text text = std::nullopt, bool interaction = true);
    static void showProgress(double value, bool interaction = true);
    static void showProgress(Text text, double value, bool interaction = true);

    // Class-level properties: read and written directly on the shared instance.
    static AnimationType animationType() { return shared().animationType_; }
    static void setAnimationType(AnimationType type) { shared().animationType_ = type; }
    static gfx::Color colorBackground() { return shared().colorBackground_; }
    static void setColorBackground(const gfx::Color& color) { shared().colorBackground_ = color; }
    static gfx::Color colorHUD() { return shared().colorHUD_; }
    static void setColorHUD(const gfx::Color& color) { shared().colorHUD_ = color; }
    static gfx::Color colorStatus() { return shared().colorStatus_; }
    static void setColorStatus(const gfx::Color& color) { shared().colorStatus_ = color; }
    static gfx::Color colorAnimation() { return shared().colorAnimation_; }
    static void setColorAnimation(const gfx::Color& color) { shared().colorAnimation_ = color; }
    static gfx::Color colorProgress() { return shared().colorProgress_; }
    static void setColorProgress(const gfx::Color& color) { shared().colorProgress_ = color; }
    static gfx::Font fontStatus() { return shared().fontStatus_; }
    static void setFontStatus(const gfx::Font& font) { shared().fontStatus_ = font; }
    static std::shared_ptr<ui::Image> imageSuccess() { return shared().imageSuccess_; }
    static void setImageSuccess(std::shared_ptr<ui::Image> image) { shared().imageSuccess_ = std::move(image); }
    static std::shared_ptr<ui::Image> imageError() { return shared().imageError_; }
    static void setImageError(std::shared_ptr<ui::Image> image) { shared().imageError_ = std::move(image); }

    explicit ProgressHUD(const gfx::Rect& frame);
    static const ui::ClassInfo& staticClassInfo();
    const ui::ClassInfo& classInfo() const override { return staticClassInfo(); }

    // The views and the timer of the display (none while down).
    const std::shared_ptr<ui::View>& viewBackground() const { return viewBackground_; }
    const std::shared_ptr<TransparentToolbar>& toolbarHUD() const { return toolbarHUD_; }
    const std::shared_ptr<ui::Label>& labelStatus() const { return labelStatus_; }
    const std::shared_ptr<ProgressView>& viewProgress() const { return viewProgress_; }
    const std::shared_ptr<ui::View>& viewAnimation() const { return viewAnimation_; }
    const std::shared_ptr<ui::View>& viewAnimatedIcon() const { return viewAnimatedIcon_; }
    const std::shared_ptr<ui::ImageView>& staticImageView() const { return staticImageView_; }
    const std::shared_ptr<foundation::Timer>& timer() const { return timer_; }

    // Instance steps, main thread only, in the order a show runs them.
    // The common sequence of the icon and image calls; more than one content given shows none.
    void setup(Text text, std::optional<double> progress, std::optional<AnimatedIcon> icon,
               std::shared_ptr<ui::Image> image, bool autoHide, bool interaction, bool border = false);
    void setupNotifications();
    void setupBackground(bool interaction);
    void setupToolbar();
    void setupLabel(const Text& text);
    void setupProgress(double progress);
    void setupAnimation();
    void setupAnimatedIcon(AnimatedIcon icon);
    void setupStaticImage(std::shared_ptr<ui::Image> image);
    void setupSize();
    // Centres the box in the part of the first window above the keyboard: at once when called
    // directly, over the keyboard's animation duration when a notification moves it.
    void setupPosition();
    void setupPosition(const foundation::Notification& notification);
    double keyboardHeight() const;
    void showAnimated();
    void hideAnimated();
    void destroyViews();

    // The activity animations (into the 60 x 60 animation view) and the animated icons (into the
    // 70 x 70 icon view). Each adds layers to the host, which the caller has emptied.
    void buildHorizontalCirclesPulse(ui::View& view);
    void buildLineScaling(ui::View& view);
    void buildSingleCirclePulse(ui::View& view);
    void buildMultipleCirclePulse(ui::View& view);
    void buildSingleCircleScaleRipple(ui::View& view);
    void buildMultipleCircleScaleRipple(ui::View& view);
    void buildCircleSpinFade(ui::View& view);
    void buildLineSpinFade(ui::View& view);
    void buildCircleRotateChase(ui::View& view);
    void buildCircleStrokeSpin(ui::View& view);
    void buildSucceedIcon(ui::View& view);
    void buildFailedIcon(ui::View& view);
    void buildAddedIcon(ui::View& view);

private:
    // Posts a step of the shared instance to the main queue.
    static void post(std::function<void(ProgressHUD&)> work);
    // The common part of the plain text and progress calls.
    void showUntilDismissed(const Text& text, std::optional<double> progress, bool interaction);
    // Takes the content views other than KEEP out of the tree and puts KEEP into the box.
    void placeContent(const std::shared_ptr<ui::View>& keep);
    // Centres the box above a keyboard of that height in the first window, over DURATION seconds.
    void moveBox(double keyboardHeight, double duration);
    // Strokes of an animated icon, each drawn after the one before.
    void buildIconStrokes(ui::View& view, const std::vector<std::vector<gfx::Point>>& strokes, double duration);

    std::shared_ptr<ui::View> viewBackground_;
    std::shared_ptr<TransparentToolbar> toolbarHUD_;
    std::shared_ptr<ui::Label> labelStatus_;
    std::shared_ptr<ProgressView> viewProgress_;
    std::shared_ptr<ui::View> viewAnimation_;
    std::shared_ptr<ui::View> viewAnimatedIcon_;
    std::shared_ptr<ui::ImageView> staticImageView_;
    std::shared_ptr<foundation::Timer> timer_;
    AnimationType animationType_ = AnimationType::systemActivityIndicator;
    // Stored for callers; the background view stays clear whatever it holds.
    gfx::Color colorBackground_ = gfx::Color::clear();
    gfx::Color colorHUD_;
    gfx::Color colorStatus_ = gfx::Color::label();
    gfx::Color colorAnimation_ = gfx::Color::lightGray();
    gfx::Color colorProgress_ = gfx::Color::lightGray();
    gfx::Font fontStatus_ = gfx::Font::boldSystemFont(24);
    std::shared_ptr<ui::Image> imageSuccess_;
    std::shared_ptr<ui::Image> imageError_;
    std::string keyboardWillShow_;
    std::string keyboardWillHide_;
    std::string keyboardDidShow_;
    std::string keyboardDidHide_;
    std::string orientationDidChange_;
};

} // namespace velmira
