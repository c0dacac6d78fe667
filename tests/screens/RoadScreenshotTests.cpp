// Screenshots of every screen on the road, phone and tablet, English and Japanese, for people to
// look at (folder VELMIRA_SCREENSHOTS, else screenshots/ in the build folder). They also check
// that each screen builds and lays out at both sizes in both languages.
#include "RoadTest.h"

#include "screens/VLTipViewController.h"
#include "platform/foundation/Localization.h"
#include "screens/VLAdjustViewController.h"
#include "screens/VLProcessViewController.h"
#include "screens/VLResultViewController.h"
#include "support/Screenshot.h"

using namespace roadtest;

namespace {

// Adds to the road fixture a way to put a single scene on screen without walking there through
// taps and the picker.
class RoadScreenshotTest : public RoadTest {
protected:
    // The language is a setting of the whole process. Resetting it in the destructor also covers a
    // test that an assertion ends early.
    ~RoadScreenshotTest() override { foundation::Localization::setCurrentLanguage("en"); }

    // Builds the scene, lets prepare fill in its fields, and only then pushes it, so that the view
    // appears with its images and type already set. The cast is unchecked: T must be the class
    // that the storyboard creates for this scene name. The half second lets the layout finish
    // before a picture is taken.
    template <class T>
    std::shared_ptr<T> push(const std::string& scene, const std::function<void(T&)>& prepare) {
        auto controller = std::static_pointer_cast<T>(ui::Storyboard::named("Main")->instantiateViewController(scene));
        prepare(*controller);
        navigation()->pushViewController(controller, false);
        screen().advance(0.5);
        return controller;
    }
};

} // namespace

TEST_F(RoadScreenshotTest, EveryScreenOnPhoneAndTabletInBothLanguages) {
    struct Device {
        const char* name;
        gfx::Size size;
    };
    for (const char* language : {"en", "ja"}) {
        for (Device device : {Device{"phone", {390, 844}}, Device{"tablet", {1024, 1366}}}) {
            SCOPED_TRACE(std::string(language) + " " + device.name);
            // Language and idiom are set before launchMenu, so that the screens are built under
            // both settings. Each round launches a new menu and with it a new navigation stack.
            foundation::Localization::setCurrentLanguage(language);
            ui::Device::current().setUserInterfaceIdiom(
                std::string(device.name) == "tablet" ? ui::UserInterfaceIdiom::pad : ui::UserInterfaceIdiom::phone);
            std::string suffix = std::string("-") + device.name + "-" + language;
            auto menu = launchMenu(device.size);
            screen().advance(0.5);
            testsupport::screenshot(screen().window(), "road-menu" + suffix);

            // The segue is started directly, without a tap on a tile, so the selection has to be
            // set first.
            menu->_selectedMunu = VLMenu::colorize;
            menu->performSegue("PresentTipsView", menu);
            screen().advance(0.6);
            testsupport::screenshot(screen().window(), "road-tip" + suffix);
            // The tip is removed without animation and the screen left to settle, so that it does
            // not cover the screens pushed next.
            navigation()->dismiss(false);
            screen().settle();

            auto picked = ui::Image::named("menu_colorize");
            ASSERT_TRUE(picked);
            push<VLProcessViewController>("process", [&](VLProcessViewController& p) {
                p.type = VLMenu::superResolution;
                p.scalerOption = ScalerOption::high;
                p.sourceImage = p._croppedImage = picked;
            });
            testsupport::screenshot(screen().window(), "road-process" + suffix);

            auto before = ui::Image::named("sr_suitable_2");
            auto after = ui::Image::named("sr_unsuitable_1");
            ASSERT_TRUE(before && after);
            push<VLResultViewController>("result", [&](VLResultViewController& r) {
                r.type = VLMenu::superResolution;
                r.beforeImage = before;
                // Before any adjustment the final image is the same object as the processed one.
                r.afterImage = r._finalImage = after;
            });
            testsupport::screenshot(screen().window(), "road-result" + suffix);

            auto adjust = push<VLAdjustViewController>("adjust", [&](VLAdjustViewController& a) { a.image = after; });
            // A collapsed or overlapping preview would still give a picture, so its height and its
            // place above the sharpness slider are checked in numbers.
            EXPECT_GT(adjust->imageView->frame().height(), 100);
            EXPECT_LT(adjust->imageView->frame().maxY(), adjust->sharpnessSlider->frame().minY());
            // The sliders draw their own look on their first drawing; the frame after shows it.
            testsupport::screenshot(screen().window(), "road-adjust" + suffix);
            screen().advance(0.1);
            testsupport::screenshot(screen().window(), "road-adjust" + suffix);
        }
    }
}
