#pragma once
// The fixture of screen tests: a manual clock, a temporary home, no animation, application state
// or scene left over from an earlier test, and a screen driver for a window of a given size
// (a phone's 390 x 844 unless the test starts its own).
//   start({1024, 1366});        a tablet-sized screen
//   screen().tapLabelled("OK");  input through the window
//   screen().advance(0.5);      time, with animations and timers
#include "support/PlatformTest.h"

#include "platform/ui/layers/AnimationScheduler.h"
#include "platform/ui/application/Application.h"
#include "platform/ui/application/Device.h"
#include "platform/ui/headless/ScreenDriver.h"

#include <memory>

namespace testsupport {

class ScreenTest : public PlatformTest {
protected:
    ScreenTest() {
        ui::AnimationScheduler::shared().reset();
        ui::Application::shared().reset();
        ui::Device::current().setUserInterfaceIdiom(ui::UserInterfaceIdiom::phone);
    }
    ~ScreenTest() override {
        driver_.reset();
        ui::Application::shared().reset();
        ui::AnimationScheduler::shared().reset();
        ui::Device::current().setUserInterfaceIdiom(ui::UserInterfaceIdiom::phone);
    }

    ui::headless::ScreenDriver& start(gfx::Size size = {390, 844}) {
        driver_.reset();
        driver_ = std::make_unique<ui::headless::ScreenDriver>(size);
        return *driver_;
    }
    ui::headless::ScreenDriver& screen() {
        if (!driver_)
            start();
        return *driver_;
    }

private:
    std::unique_ptr<ui::headless::ScreenDriver> driver_;
};

} // namespace testsupport
