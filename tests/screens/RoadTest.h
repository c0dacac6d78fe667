#pragma once
// The fixture of the enhancement screens' tests: the screen fixture with the main storyboard's
// classes registered and the device profile put back afterwards, small photos made in memory,
// and the home menu on screen.
#include "support/ScreenTest.h"

#include "platform/foundation/DeviceProfile.h"
#include "platform/graphics/Bitmap.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/ui/application/Application.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/scenes/Storyboard.h"
#include "platform/ui/views/Window.h"
#include "platform/ui/application/WindowScene.h"
#include "app/ApplicationClasses.h"
#include "screens/VLMenuViewController.h"

#include <cstdint>
#include <vector>

namespace roadtest {

using namespace velmira;

class RoadTest : public testsupport::ScreenTest {
protected:
    RoadTest() : savedProfile_(foundation::DeviceProfile::current()) {
        velmira::registerApplicationClasses();
        ui::Storyboard::clearCache();
        // Photo access is granted, so that no access prompt stays waiting for an answer after a test.
        setDevice([&](auto& p) {
            p.photoLibraryFolder = home.pictures();
            p.photoAccessRestricted = false;
        });
        photos::PhotoLibrary::shared().setAuthorizationStatus(photos::AccessLevel::readWrite,
                                                              photos::AuthorizationStatus::authorized);
    }
    ~RoadTest() override {
        // The shared photo picker outlives the test: take away what it presented on this window.
        if (navigation_) {
            // Answers still on their way (the library's queue, the main queue) arrive in this test.
            photos::PhotoLibrary::shared().callbackQueue().sync([] {});
            screen().advance(1.0);
            if (navigation_->presentedViewController())
                navigation_->dismiss(false);
            screen().settle();
        }
        if (scene_)
            ui::Application::shared().disconnect(scene_);
        foundation::DeviceProfile::setCurrent(savedProfile_);
    }

    void setDevice(const std::function<void(foundation::DeviceProfile&)>& change) {
        auto profile = foundation::DeviceProfile::current();
        change(profile);
        foundation::DeviceProfile::setCurrent(profile);
    }

    // The main storyboard on a screen of the given size; the home menu.
    std::shared_ptr<VLMenuViewController> launchMenu(gfx::Size size = {390, 844}) {
        start(size);
        // The main navigation as the launch installs it (the storyboard's initial scene is the splash).
        navigation_ = std::dynamic_pointer_cast<ui::NavigationController>(
            ui::Storyboard::named("Main")->instantiateViewController("topNavigationController"));
        screen().show(navigation_);
        // The window belongs to a connected scene, as at launch (the review prompt comes over it).
        scene_ = ui::Application::shared().connectScene();
        auto window = std::static_pointer_cast<ui::Window>(screen().window().shared_from_this());
        window->setWindowScene(scene_);
        scene_->addWindow(window);
        screen().settle();
        return std::dynamic_pointer_cast<VLMenuViewController>(navigation_->viewControllers().front());
    }
    std::shared_ptr<ui::NavigationController> navigation() const { return navigation_; }

    // A photo with a left-to-right ramp of colour, `width` x `height` pixels.
    static std::shared_ptr<ui::Image> photo(int width, int height) {
        std::vector<std::uint8_t> pixels(size_t(width) * height * 4);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                std::uint8_t* p = &pixels[(size_t(y) * width + x) * 4];
                p[0] = std::uint8_t(40 + 180 * x / std::max(1, width - 1));
                p[1] = std::uint8_t(60 + 120 * y / std::max(1, height - 1));
                p[2] = std::uint8_t(200 - 150 * x / std::max(1, width - 1));
                p[3] = 255;
            }
        return ui::Image::make(
            gfx::Bitmap::copy(width, height, gfx::PixelLayout::rgba(), pixels.data(), size_t(width) * 4));
    }

private:
    foundation::DeviceProfile savedProfile_;
    std::shared_ptr<ui::NavigationController> navigation_;
    std::shared_ptr<ui::WindowScene> scene_;
};

} // namespace roadtest
