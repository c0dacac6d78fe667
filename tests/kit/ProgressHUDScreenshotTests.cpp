// Not checks: pictures of the heads-up display for a person to look at, written to the build
// folder's screenshots/ (or VELMIRA_SCREENSHOTS): the success icon before, while and after its
// check mark draws, two activity animations and the progress ring, each as the whole screen and
// as a close-up of the box.
#include "HudTest.h"

#include "platform/render/LayerRenderer.h"
#include "platform/render/PngWriter.h"
#include "platform/ui/views/Window.h"

#include <cstdlib>
#include <filesystem>

namespace velmira {

namespace {

class HudScreenshotTest : public HudTest {
protected:
    // The window as shown now, and the part around the box at three times the size.
    void capture(const std::string& name) {
        const char* folder = std::getenv("VELMIRA_SCREENSHOTS");
        std::filesystem::path dir = folder ? folder : std::filesystem::current_path() / "screenshots";
        std::filesystem::create_directories(dir);
        auto& window = screen().window();
        auto whole = render::LayerRenderer::render(*window.layer(), 3, time.now(), gfx::Color::black());
        ASSERT_TRUE(whole);
        render::PngWriter::write(*whole, dir / ("hud-" + name + ".png"));

        auto box = ProgressHUD::shared().toolbarHUD();
        ASSERT_TRUE(box);
        gfx::Point centre = box->convert(box->bounds().center(), nullptr);
        double half = std::max(box->bounds().width(), box->bounds().height()) / 2 + 20;
        auto closeUp = whole->cropping({(centre.x - half) * 3, (centre.y - half) * 3, half * 6, half * 6});
        ASSERT_TRUE(closeUp);
        render::PngWriter::write(*closeUp, dir / ("hud-" + name + "-box.png"));
        EXPECT_TRUE(std::filesystem::exists(dir / ("hud-" + name + "-box.png")));
    }
};

} // namespace

TEST_F(HudScreenshotTest, SuccessIconDrawingItsCheckMark) {
    // As the result screen shows it after a save.
    ProgressHUD::setColorAnimation(*gfx::Color::fromHex("3aabd2"));
    ProgressHUD::showSuccessIcon();
    settle();
    double ran = time.now();
    time.advance(0.2);
    capture("success-1-before"); // box in, stroke not begun (it waits 0.25 s)
    time.advance(ran + 0.375 - time.now());
    capture("success-2-drawing"); // half-way along the stroke
    time.advance(ran + 0.6 - time.now());
    capture("success-3-drawn");
}

TEST_F(HudScreenshotTest, ActivityAnimations) {
    ProgressHUD::setColorAnimation(gfx::Color::systemBlue());
    ProgressHUD::setAnimationType(AnimationType::lineSpinFade);
    ProgressHUD::show("Loading");
    settle();
    time.advance(0.4);
    capture("line-spin-fade");

    ProgressHUD::setAnimationType(AnimationType::circleStrokeSpin);
    ProgressHUD::show();
    settle();
    time.advance(0.6);
    capture("circle-stroke-spin");

    ProgressHUD::setAnimationType(AnimationType::circleRotateChase);
    ProgressHUD::show();
    settle();
    time.advance(0.5);
    capture("circle-rotate-chase");
}

TEST_F(HudScreenshotTest, ProgressRing) {
    ProgressHUD::setColorProgress(gfx::Color::systemBlue());
    ProgressHUD::showProgress("Saving", 0.65);
    settle();
    ProgressHUD::setColorProgress(gfx::Color::lightGray());
    time.advance(0.3);
    capture("progress-ring");
}

} // namespace velmira
