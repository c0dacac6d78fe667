#pragma once
// The fixture of the heads-up display's tests: a phone-sized key window whose screen is one big
// button counting its taps, the display's shared instance brought down again after each test,
// and its appearance settings and the keyboard put back.
#include "support/ScreenTest.h"

#include "kit/ProgressHUD.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/text/Keyboard.h"
#include "platform/ui/controllers/ViewController.h"

namespace velmira {

class HudTest : public testsupport::ScreenTest {
protected:
    HudTest() {
        auto controller = ui::ViewController::make();
        controller->view()->setBackgroundColor(gfx::Color::white());
        auto button = ui::Button::make({0, 0, 390, 844});
        button->addAction([this](ui::Control&) { ++taps; }, ui::touchUpInside);
        controller->view()->addSubview(button);
        screen().show(controller);
    }
    ~HudTest() override {
        ProgressHUD::dismiss();
        screen().advance(0.5);
        ProgressHUD::setAnimationType(animationType_);
        ProgressHUD::setColorAnimation(colorAnimation_);
        ui::Keyboard::current().setFrame(std::nullopt);
    }

    ProgressHUD& hud() { return ProgressHUD::shared(); }
    // Runs the display's work items, as the main loop does right after a call.
    void settle() { screen().settle(); }

    int taps = 0;

private:
    AnimationType animationType_ = ProgressHUD::animationType();
    gfx::Color colorAnimation_ = ProgressHUD::colorAnimation();
};

} // namespace velmira
