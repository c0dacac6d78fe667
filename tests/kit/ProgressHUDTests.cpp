// The heads-up display's state, calls and layout: the box and its content, the show and hide
// animations, the auto-hide timer, repeated and overlapping calls, touches and the keyboard.
#include "HudTest.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/graphics/TextLayout.h"
#include "platform/ui/views/ActivityIndicatorView.h"
#include "platform/ui/layers/BasicAnimation.h"
#include "platform/ui/application/DeviceOrientation.h"
#include "platform/ui/views/Screen.h"
#include "platform/ui/views/SymbolImage.h"
#include "platform/ui/views/Window.h"

#include <thread>

namespace velmira {

using ui::TransformParts;

namespace {

// Reads the scale out of the layer's presentation at the given time, not out of the view's own
// transform, which already holds the end value once an animation has been added. Any moment of an
// animation can therefore be inspected without moving the clock.
double shownScale(const ui::View& view, double time) {
    return TransformParts::of(view.layer()->presentation(time).transform).scaleX;
}

// Gives null when the key path has no animation at the moment, and also when the one found is not
// a basic animation. The tests use the null to mean "nothing running", and compare the pointers to
// tell a continuing animation from a new one.
std::shared_ptr<const ui::BasicAnimation> animationOf(const ui::View& view, const std::string& keyPath) {
    return std::dynamic_pointer_cast<const ui::BasicAnimation>(view.layer()->animation(keyPath));
}

} // namespace

TEST_F(HudTest, SuccessIconWithoutTextIsABorderedCircleThatAppearsShrinkingAndHidesAfterItsDelay) {
    ProgressHUD::showSuccessIcon(std::nullopt, true);
    EXPECT_EQ(hud().alpha(), 0) << "the call only posts its work";
    EXPECT_FALSE(hud().toolbarHUD());
    settle();
    // settle() runs the posted work without moving the clock, so this is the moment the box
    // appeared and the auto-hide delay began. The times below are counted from it.
    double ran = time.now();

    auto box = hud().toolbarHUD();
    ASSERT_TRUE(box);
    EXPECT_EQ(hud().alpha(), 1);
    EXPECT_EQ(box->bounds(), (gfx::Rect{0, 0, 120, 120}));
    // The radius is half of the full 120, although the box ends up drawn at 120 / 1.4, about 86
    // across: the transform shrinks box and radius together, so it stays a circle.
    EXPECT_EQ(box->layer()->cornerRadius(), 60) << "a circle";
    EXPECT_EQ(box->layer()->borderWidth(), 5);
    EXPECT_EQ(box->layer()->borderColor(), gfx::Color::fromHex("3aabd2"));
    EXPECT_TRUE(box->clipsToBounds());
    EXPECT_EQ(box->transform(), gfx::AffineTransform::scale(1 / 1.4, 1 / 1.4));
    EXPECT_EQ(box->center(), (gfx::Point{195, 422})) << "centred in the window";

    // The icon sits in the middle of the box; the label is hidden.
    auto icon = hud().viewAnimatedIcon();
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->superview(), box);
    EXPECT_EQ(icon->center(), (gfx::Point{60, 60}));
    // Superview coordinates: a 70-point icon centred at 60 starts at 60 - 35 = 25.
    EXPECT_EQ(icon->frame(), (gfx::Rect{25, 25, 70, 70}));
    EXPECT_TRUE(hud().labelStatus()->isHidden());

    // The background covers the window and lets touches through.
    auto background = hud().viewBackground();
    EXPECT_EQ(background->superview().get(), &screen().window());
    EXPECT_EQ(background->frame(), screen().window().bounds());
    EXPECT_FALSE(background->isUserInteractionEnabled());

    // Appearing: from scale 1.4 and transparent to 1/1.4 and opaque in 0.15 s, easing in.
    EXPECT_DOUBLE_EQ(shownScale(*box, ran), 1.4);
    // The view's alpha and transform already hold their final values; the starting values exist
    // only in the presentation while the animation runs.
    EXPECT_EQ(box->layer()->presentation(ran).opacity, 0);
    auto appear = animationOf(*box, "transform");
    ASSERT_TRUE(appear);
    EXPECT_EQ(appear->duration, 0.15);
    EXPECT_EQ(appear->timingFunction->x1(), ui::MediaTimingFunction::named(ui::MediaTimingFunction::Name::easeIn).x1());
    EXPECT_DOUBLE_EQ(shownScale(*box, ran + 0.15), 1 / 1.4);

    // Hiding starts 1.25 s after the work item ran: to scale 0.3 and transparent in 0.15 s.
    time.advance(1.2499);
    // The appear animation ended at 0.15 s and is no longer on the layer, so anything found under
    // "transform" from here on has to be the hide.
    EXPECT_FALSE(animationOf(*box, "transform")) << "not hiding yet";
    time.advance(0.0001);
    auto hide = animationOf(*box, "transform");
    ASSERT_TRUE(hide);
    EXPECT_DOUBLE_EQ(hide->beginTime, ran + 1.25);
    EXPECT_EQ(hide->duration, 0.15);
    // As with appearing, the end value is set on the view at once, while the animation shows the
    // way there.
    EXPECT_EQ(box->transform(), gfx::AffineTransform::scale(0.3, 0.3));
    // The display's own alpha is the mark of being up. It drops when the hide has finished, not
    // when it starts.
    EXPECT_EQ(hud().alpha(), 1) << "still up while hiding";

    // ...and it is gone 0.15 s later: no views, no timer, alpha 0.
    time.advance(0.1498);
    EXPECT_TRUE(hud().toolbarHUD());
    // The hide ends at 1.25 + 0.15 = 1.4 s. The previous step stopped at 1.3998 and this one
    // reaches 1.4002, so the two checks enclose the end without relying on exact floating-point
    // sums.
    time.advance(0.0004);
    EXPECT_EQ(hud().alpha(), 0);
    EXPECT_FALSE(hud().toolbarHUD());
    EXPECT_FALSE(hud().viewBackground());
    EXPECT_FALSE(hud().viewAnimatedIcon());
    EXPECT_FALSE(hud().timer());
    // The local pointer keeps the view alive, which makes it possible to check that it was taken
    // out of the window and not merely forgotten by the display.
    EXPECT_EQ(background->superview(), nullptr);

    // Dismissing while down does nothing.
    ProgressHUD::dismiss();
    settle();
    EXPECT_EQ(hud().alpha(), 0);
    EXPECT_FALSE(hud().viewBackground());
}

TEST_F(HudTest, AutoHideWaitsLongerForLongerTexts) {
    struct Case {
        std::optional<std::string> text;
        double delay;
    };
    // The delay is 1.25 s plus 0.03 s a character: ten characters give 1.25 + 0.30 = 1.55. The
    // Japanese text has six characters but eighteen bytes in UTF-8, so its 1.43 shows that
    // characters are counted; bytes would give 1.79.
    for (const Case& c :
         {Case{std::nullopt, 1.25}, Case{"", 1.25}, Case{"Saved it!!", 1.55}, Case{"保存しました", 1.43}}) {
        SCOPED_TRACE(c.text.value_or("(none)"));
        ProgressHUD::showAnimatedIcon(c.text, AnimatedIcon::succeed);
        settle();
        double ran = time.now();
        ASSERT_TRUE(hud().timer());
        EXPECT_NEAR(hud().timer()->fireDate(), ran + c.delay, 1e-9);
        time.advance(c.delay - 0.001);
        EXPECT_FALSE(animationOf(*hud().toolbarHUD(), "transform"));
        time.advance(0.002);
        EXPECT_TRUE(animationOf(*hud().toolbarHUD(), "transform")) << "hiding";
        // Longer than the 0.15 s hide, so the display is fully down before the next case.
        // Otherwise the next call would land on a box still leaving.
        time.advance(0.2);
        EXPECT_EQ(hud().alpha(), 0);
    }
}

TEST_F(HudTest, TextSizesTheBoxAndLiftsTheContent) {
    // No text and an empty text: a 120 x 120 box with the content in its middle; an empty text
    // leaves the label shown but empty.
    ProgressHUD::showAnimatedIcon("", AnimatedIcon::added);
    settle();
    EXPECT_EQ(hud().toolbarHUD()->bounds(), (gfx::Rect{0, 0, 120, 120}));
    EXPECT_EQ(hud().viewAnimatedIcon()->center(), (gfx::Point{60, 60}));
    EXPECT_FALSE(hud().labelStatus()->isHidden());
    // An empty string reads back as no text. The label differs from the case without text only in
    // not being hidden.
    EXPECT_FALSE(hud().labelStatus()->text());
    EXPECT_EQ(hud().toolbarHUD()->layer()->borderWidth(), 0) << "only the success icon sets the border";

    // A text: measured in at most 250 x 250, the box 60 wider (at least 120) and 120 taller, the
    // label 45 below the middle, the content centred at y 55.
    ProgressHUD::show("Enhancing your photo");
    settle();
    auto label = hud().labelStatus();
    // The expected sizes come from measuring the text in the font the label is checked for below,
    // so they follow the font metrics instead of being fixed numbers.
    gfx::TextLayout layout{"Enhancing your photo", gfx::Font::boldSystemFont(24), gfx::TextAlignment::natural, 0};
    gfx::Size measured = layout.measure({250, 250});
    EXPECT_LE(measured.width, 250);
    EXPECT_GT(measured.height, 40) << "two lines";
    // The box is rounded up to whole points while the label keeps its exact size. Measured at
    // 200.4 x 57.2, the box would be 261 x 178 and the label would start at (30.3, 105.4). A
    // 70-point icon centred at y 55 ends at 90, clear of the label.
    double width = std::max(std::ceil(measured.width) + 60, 120.0);
    double height = std::ceil(measured.height) + 120;
    EXPECT_EQ(hud().toolbarHUD()->bounds(), (gfx::Rect{0, 0, width, height}));
    EXPECT_EQ(label->frame(), (gfx::Rect{(width - measured.width) / 2, (height - measured.height) / 2 + 45,
                                         measured.width, measured.height}));
    EXPECT_EQ(label->font(), gfx::Font::boldSystemFont(24));
    EXPECT_EQ(label->textColor(), gfx::Color::label());
    EXPECT_EQ(label->numberOfLines(), 0);
    ASSERT_TRUE(hud().viewAnimation());
    EXPECT_EQ(hud().viewAnimation()->center(), (gfx::Point{width / 2, 55}));
    EXPECT_EQ(hud().viewAnimatedIcon()->center(), (gfx::Point{width / 2, 55})) << "kept, out of the tree";
    EXPECT_EQ(hud().viewAnimatedIcon()->superview(), nullptr);
    // The box was already up at scale 1/1.4: its radius is half the scaled height.
    EXPECT_DOUBLE_EQ(hud().toolbarHUD()->layer()->cornerRadius(), height / 1.4 / 2);
    // The icon call above left an auto-hide pending, and the clock has not moved since, so show()
    // has to cancel that timer as well as set none of its own.
    EXPECT_FALSE(hud().timer()) << "a plain text stays until dismissed";
}

TEST_F(HudTest, TwoQuickIconCallsKeepOneDisplayAndRestartTheTimer) {
    ProgressHUD::showSuccessIcon();
    settle();
    auto box = hud().toolbarHUD();
    auto icon = hud().viewAnimatedIcon();
    auto appear = animationOf(*box, "transform");
    ASSERT_TRUE(appear);
    EXPECT_EQ(icon->layer()->sublayers().size(), 1u);

    // Still inside the 0.15 s appear animation, so a restart by the second call would show up as a
    // different animation object.
    time.advance(0.05);
    ProgressHUD::showFailureIcon("Oops");
    settle();
    EXPECT_EQ(hud().toolbarHUD(), box);
    EXPECT_EQ(hud().viewAnimatedIcon(), icon);
    EXPECT_EQ(animationOf(*box, "transform"), appear) << "no second appear animation";
    // The cross is made of two layers and the check mark of one. A count of three would mean the
    // old drawing had been left underneath.
    EXPECT_EQ(icon->layer()->sublayers().size(), 2u) << "the failed cross replaces the check mark";
    EXPECT_EQ(box->layer()->borderWidth(), 5) << "the border stays while the box lives";
    // The clock starts at 0, so this is an absolute time: the second call at 0.05, the base delay,
    // and four letters of "Oops", 1.42 in all.
    EXPECT_NEAR(hud().timer()->fireDate(), 0.05 + 1.25 + 0.03 * 4, 1e-9);

    time.advance(1.3);
    EXPECT_EQ(hud().alpha(), 1) << "the first timer is gone";
    EXPECT_EQ(hud().toolbarHUD(), box);
    // The clock moves to 1.65, beyond the second timer's hide, which runs from 1.42 to 1.57.
    time.advance(0.3);
    EXPECT_EQ(hud().alpha(), 0);

    // The next display is a fresh one, without the border.
    ProgressHUD::showAddedIcon();
    settle();
    EXPECT_NE(hud().toolbarHUD(), box);
    EXPECT_EQ(hud().toolbarHUD()->layer()->borderWidth(), 0);
}

TEST_F(HudTest, AShowDuringTheHideIsSweptAway) {
    ProgressHUD::showSuccessIcon();
    settle();
    time.advance(1.3); // hiding since 1.25
    // The hide runs from 1.25 to 1.4. A show in that time changes the content but does not stop
    // the hide, so its end removes the new text too. A caller who needs the message to stay has to
    // wait until the display is down.
    ProgressHUD::show("Working");
    settle();
    EXPECT_EQ(hud().labelStatus()->text(), "Working");
    EXPECT_EQ(hud().alpha(), 1);
    time.advance(0.1);
    EXPECT_EQ(hud().alpha(), 0);
    EXPECT_FALSE(hud().toolbarHUD());
}

TEST_F(HudTest, WithoutInteractionTheBackgroundSwallowsTouchesUntilDown) {
    // Far from the box, over the screen's button.
    const gfx::Point corner{30, 60};
    ProgressHUD::show("Wait", true);
    settle();
    screen().tap(corner);
    EXPECT_EQ(taps, 1) << "touches pass through";

    // The flag is applied to the background that is already up; a change of interaction needs no
    // dismissal first.
    ProgressHUD::show("Wait", false);
    settle();
    EXPECT_TRUE(hud().viewBackground()->isUserInteractionEnabled());
    screen().tap(corner);
    EXPECT_EQ(taps, 1) << "the background takes the touch";

    ProgressHUD::dismiss();
    // Runs the posted dismissal and covers the 0.15 s hide. The touch gets through again because
    // the background has gone, not because its flag was reset.
    screen().advance(0.2);
    screen().tap(corner);
    EXPECT_EQ(taps, 2);
}

TEST_F(HudTest, TheBoxStaysAboveTheKeyboard) {
    auto& center = foundation::NotificationCenter::defaultCenter();
    // Set before the show, since the first layout has no notification to go by and must ask the
    // platform. The keyboard's top at 544 leaves a centre of 544 / 2 = 272.
    ui::Keyboard::current().setFrame(gfx::Rect{0, 544, 390, 300});
    ProgressHUD::show("Typing");
    settle();
    auto box = hud().toolbarHUD();
    EXPECT_EQ(box->center(), (gfx::Point{195, 272})) << "centred in the part above the keyboard";

    // The keyboard goes: back to the window's centre over its animation's duration.
    ui::Keyboard::current().setFrame(std::nullopt);
    center.post(ui::keyboardWillHideNotification, nullptr,
                {{ui::keyboardFrameEndUserInfoKey, gfx::Rect{0, 844, 390, 300}},
                 {ui::keyboardAnimationDurationUserInfoKey, 0.25}});
    EXPECT_EQ(box->center(), (gfx::Point{195, 422}));
    auto move = animationOf(*box, "position");
    ASSERT_TRUE(move);
    EXPECT_EQ(move->duration, 0.25);
    double now = time.now();
    EXPECT_EQ(box->layer()->presentation(now).position, (gfx::Point{195, 272}));
    EXPECT_EQ(box->layer()->presentation(now + 0.25).position, (gfx::Point{195, 422}));

    struct Case {
        const char* name;
        foundation::Notification::UserInfo userInfo;
        double centreY;
    };
    // A height of 200 appears in none of the notifications below, so a centre of (844 - 200) / 2 =
    // 322 can only come from the reported keyboard.
    ui::Keyboard::current().setFrame(gfx::Rect{0, 644, 390, 200});
    // The order matters: the expected centres run 422, 252, 422, 322, 422, each different from the
    // one before, so a notification that was ignored would fail its case. Keep neighbours
    // different when adding one.
    const Case cases[] = {
        {ui::keyboardWillShowNotification,
         {{ui::keyboardFrameEndUserInfoKey, gfx::Rect{0, 504, 390, 340}},
          {ui::keyboardAnimationDurationUserInfoKey, 0.3}},
         (844 - 340) / 2.0},
        {ui::keyboardDidShowNotification, {}, 422},            // no frame: a keyboard of height 0
        {ui::deviceOrientationDidChangeNotification, {}, 322}, // the keyboard the platform reports
        {ui::keyboardDidHideNotification, {}, 422},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        center.post(c.name, nullptr, c.userInfo);
        EXPECT_EQ(box->center(), (gfx::Point{195, c.centreY}));
    }

    // Once down, the display no longer listens.
    ProgressHUD::dismiss();
    screen().advance(0.2);
    center.post(ui::keyboardWillShowNotification, nullptr,
                {{ui::keyboardFrameEndUserInfoKey, gfx::Rect{0, 0, 390, 300}}});
    // A handler still registered might lay the display out again and so bring back a box.
    EXPECT_FALSE(hud().toolbarHUD());
}

TEST_F(HudTest, ImagesAndAlertIconsShowAsStaticImages) {
    ProgressHUD::showSuccessImage();
    settle();
    auto imageView = hud().staticImageView();
    ASSERT_TRUE(imageView);
    EXPECT_EQ(imageView->image(), ProgressHUD::imageSuccess());
    EXPECT_EQ(imageView->frame(), (gfx::Rect{30, 30, 60, 60}));
    EXPECT_EQ(imageView->contentMode(), ui::ContentMode::scaleAspectFit);
    EXPECT_EQ(ProgressHUD::imageSuccess()->tintColor(), gfx::Color::systemGreen());
    EXPECT_EQ(ProgressHUD::imageSuccess()->renderingMode(), ui::Image::RenderingMode::alwaysOriginal);

    ProgressHUD::showErrorImage("No");
    settle();
    EXPECT_EQ(hud().staticImageView()->image(), ProgressHUD::imageError());
    EXPECT_EQ(ProgressHUD::imageError()->tintColor(), gfx::Color::systemRed());

    // An alert icon is its symbol, tinted in the animation colour of the moment of the call.
    ProgressHUD::setColorAnimation(gfx::Color::systemBlue());
    ProgressHUD::showAlertIcon("Liked", AlertIcon::like);
    // Changed after the call but before settle() runs the posted work: a tint read late would come
    // out red.
    ProgressHUD::setColorAnimation(gfx::Color::red());
    settle();
    auto liked = hud().staticImageView()->image();
    ASSERT_TRUE(liked);
    EXPECT_EQ(liked->tintColor(), gfx::Color::systemBlue());
    EXPECT_EQ(liked->renderingMode(), ui::Image::RenderingMode::alwaysOriginal);
    EXPECT_EQ(liked->size(), ui::SymbolImage::systemImage("hand.thumbsup.fill")->size());
    EXPECT_TRUE(hud().timer()) << "alert icons hide themselves";
}

TEST_F(HudTest, AlertIconsNameTheirSymbols) {
    const std::pair<AlertIcon, const char*> table[] = {
        {AlertIcon::heart, "heart.fill"},
        {AlertIcon::doc, "doc.fill"},
        {AlertIcon::bookmark, "bookmark.fill"},
        {AlertIcon::moon, "moon.fill"},
        {AlertIcon::star, "star.fill"},
        {AlertIcon::exclamation, "exclamationmark.triangle.fill"},
        {AlertIcon::flag, "flag.fill"},
        {AlertIcon::message, "envelope.fill"},
        {AlertIcon::question, "questionmark.diamond.fill"},
        {AlertIcon::bolt, "bolt.fill"},
        {AlertIcon::shuffle, "shuffle"},
        {AlertIcon::eject, "eject.fill"},
        {AlertIcon::card, "creditcard.fill"},
        {AlertIcon::rotate, "rotate.right.fill"},
        {AlertIcon::like, "hand.thumbsup.fill"},
        {AlertIcon::dislike, "hand.thumbsdown.fill"},
        {AlertIcon::privacy, "hand.raised.fill"},
        {AlertIcon::cart, "cart.fill"},
        {AlertIcon::search, "magnifyingglass"},
    };
    // The table is in the enum's order, and the counter pins the raw values from heart at 0 to
    // search at 18. A new icon in the middle shifts the later ones and fails here.
    for (int raw = 0; auto [icon, name] : table) {
        EXPECT_EQ(static_cast<int>(icon), raw++);
        EXPECT_EQ(symbolName(icon), name);
        EXPECT_TRUE(ui::SymbolImage::exists(name)) << name;
    }
}

TEST_F(HudTest, DefaultsOfTheSharedInstance) {
    // The defaults have to be read before the setters further down change the shared settings.
    EXPECT_EQ(ProgressHUD::animationType(), AnimationType::systemActivityIndicator);
    EXPECT_EQ(ProgressHUD::colorBackground(), gfx::Color::clear());
    EXPECT_EQ(ProgressHUD::colorHUD(), gfx::Color::rgb(0x3a, 0xab, 0xd2));
    EXPECT_EQ(ProgressHUD::colorStatus(), gfx::Color::label());
    EXPECT_EQ(ProgressHUD::colorAnimation(), gfx::Color::lightGray());
    EXPECT_EQ(ProgressHUD::colorProgress(), gfx::Color::lightGray());
    EXPECT_EQ(ProgressHUD::fontStatus(), gfx::Font::boldSystemFont(24));
    EXPECT_EQ(static_cast<int>(AnimationType::circleStrokeSpin), 10);
    EXPECT_EQ(static_cast<int>(AnimatedIcon::added), 2);

    // The default activity animation: the platform's large indicator, scaled 1.6, running.
    ProgressHUD::setColorAnimation(gfx::Color::systemBlue());
    ProgressHUD::show();
    settle();
    auto host = hud().viewAnimation();
    ASSERT_TRUE(host);
    ASSERT_EQ(host->subviews().size(), 1u);
    auto indicator = std::dynamic_pointer_cast<ui::ActivityIndicatorView>(host->subviews()[0]);
    ASSERT_TRUE(indicator);
    EXPECT_EQ(indicator->style(), ui::ActivityIndicatorView::Style::large);
    EXPECT_TRUE(indicator->isAnimating());
    EXPECT_EQ(indicator->color(), gfx::Color::systemBlue());
    EXPECT_EQ(indicator->transform(), gfx::AffineTransform::scale(1.6, 1.6));
    // Bounds ignore the transform: the indicator is laid out at 60 x 60 and drawn at 96 x 96.
    EXPECT_EQ(indicator->bounds().size, (gfx::Size{60, 60}));

    // Another show empties the host before building again.
    ProgressHUD::setAnimationType(AnimationType::horizontalCirclesPulse);
    ProgressHUD::show();
    settle();
    // The same host is refilled. The circles are plain layers, so no subviews remain, and exactly
    // three sublayers means the indicator's layer went too.
    EXPECT_TRUE(host->subviews().empty());
    EXPECT_EQ(host->layer()->sublayers().size(), 3u);
}

TEST_F(HudTest, CallsFromAnotherThreadRunOnTheMainQueue) {
    std::thread([] {
        ProgressHUD::showAlertIcon("From afar", AlertIcon::star);
        ProgressHUD::showProgress(0.4);
    }).join();
    // Both calls have returned by now, thanks to the join, yet nothing is built until the main
    // queue runs.
    EXPECT_FALSE(hud().toolbarHUD());
    settle();
    ASSERT_TRUE(hud().viewProgress());
    EXPECT_EQ(hud().viewProgress()->superview(), hud().toolbarHUD()) << "posting order kept: the progress came last";
    // The image view exists but is detached, which shows that the icon call did run before the
    // progress call replaced it.
    EXPECT_EQ(hud().staticImageView()->superview(), nullptr);
    EXPECT_FALSE(hud().timer()) << "the progress call cancelled the icon's auto-hide";
}

// With no window at all, the display goes into a window that is never shown, and still comes
// and goes as usual.
TEST(HudWithoutWindowTest, CallsStillShowAndHide) {
    // Set up by hand, without the HudTest fixture and its screen: a manual clock, then a cleared
    // scheduler and application, so that the calls find no window.
    testsupport::ManualClockScope time;
    ui::AnimationScheduler::shared().reset();
    ui::Application::shared().reset();
    ProgressHUD::showAddedIcon("Added");
    foundation::RunLoop::main().runPending();
    auto& hud = ProgressHUD::shared();
    EXPECT_EQ(hud.alpha(), 1);
    ASSERT_TRUE(hud.viewBackground());
    // Without a window to fill, the background takes the size of the main screen.
    EXPECT_EQ(hud.viewBackground()->frame(), ui::Screen::main().bounds());
    // The base delay, five letters of "Added", the hide itself and a millisecond to be past its
    // end.
    time.advance(1.25 + 0.03 * 5 + 0.15 + 0.001);
    EXPECT_EQ(hud.alpha(), 0);
    EXPECT_FALSE(hud.viewBackground());
    ui::AnimationScheduler::shared().reset();
}

} // namespace velmira
