// The before/after comparison: where the image, mask, labels and handle sit for images of several
// shapes, the handle's drag limits, the masks at both edges, double-tap zoom, scrolling with the
// divider fixed on screen, and the line printed when the view goes.
#include "support/ScreenTest.h"

#include "screens/VLImageCompareView.h"

#include "platform/foundation/Console.h"
#include "platform/ui/views/ImageCanvas.h"
#include "platform/ui/layers/ShapeLayer.h"
#include "support/Screenshot.h"

#include <gtest/gtest.h>

namespace velmira {

using namespace ui;

namespace {

std::shared_ptr<Image> plainImage(int width, int height, uint8_t grey) {
    std::vector<uint8_t> pixels(size_t(width) * height * 4, grey);
    for (size_t i = 3; i < pixels.size(); i += 4)
        pixels[i] = 255;
    return Image::make(gfx::Bitmap::copy(width, height, gfx::PixelLayout::rgba(), pixels.data(), size_t(width) * 4));
}

// How much of a view its layer's mask lets show, in the view's own coordinates.
gfx::Rect shown(const View& view) {
    auto mask = std::dynamic_pointer_cast<ShapeLayer>(view.layer()->mask());
    if (!mask || !mask->path())
        return view.bounds();
    return mask->path()->bounds().intersection(view.bounds());
}

class CompareViewTest : public testsupport::ScreenTest {
protected:
    // A comparison of the given before image filling a 390 x `height` area at the window's top.
    std::shared_ptr<VLImageCompareView> show(std::shared_ptr<Image> before, double height = 600,
                                             std::shared_ptr<Image> after = nullptr) {
        auto view = VLImageCompareView::make(
            before, after ? after : plainImage(2 * int(before->size().width), 2 * int(before->size().height), 200),
            {0, 0, 390, height});
        screen().show(view);
        return view;
    }
    gfx::Point handle(VLImageCompareView& v) { return screen().centre(*v.circleSliderView()); }
};

TEST_F(CompareViewTest, FittedImageIsCentredWithLabelsInItsCornersAndTheHandleAboveItsBottom) {
    struct Case {
        const char* shape;
        int width, height;
        gfx::Rect visible; // the image at the fitted scale, in the view
    };
    // The view is 390 x 600.
    const Case cases[] = {
        {"landscape: fills the width, bands above and below", 1000, 750, {0, 153.75, 390, 292.5}},
        {"tall: fills the height, bands left and right", 600, 1200, {45, 0, 300, 600}},
        {"exactly the view: fitted scale 1, laid out without a zoom report", 390, 600, {0, 0, 390, 600}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shape);
        auto view = show(plainImage(c.width, c.height, 60));
        const auto& scroll = view->scrollView();
        double fit = std::min(390.0 / c.width, 600.0 / c.height);
        EXPECT_DOUBLE_EQ(scroll->zoomScale(), fit);
        EXPECT_DOUBLE_EQ(scroll->minimumZoomScale(), fit);
        EXPECT_DOUBLE_EQ(scroll->maximumZoomScale(), 2 * fit);

        EXPECT_EQ(view->contentView()->convert(view->contentView()->bounds(), view.get()), c.visible);
        EXPECT_EQ(view->roundMaskView()->frame(), c.visible);
        EXPECT_EQ(view->containerView()->layer()->mask(), view->roundMaskView()->layer());
        EXPECT_DOUBLE_EQ(view->roundMaskView()->layer()->cornerRadius(), 10);

        EXPECT_EQ(view->beforeLabel()->frame(), (gfx::Rect{c.visible.minX() + 10, c.visible.minY() + 10, 70, 26}));
        EXPECT_EQ(view->afterLabel()->frame(), (gfx::Rect{c.visible.maxX() - 80, c.visible.minY() + 10, 70, 26}));
        EXPECT_EQ(view->beforeLabel()->text(), "Before");
        EXPECT_EQ(view->afterLabel()->text(), "After");

        gfx::Rect h = view->circleSliderView()->frame();
        EXPECT_DOUBLE_EQ(h.midX(), 195) << "the divider starts in the middle";
        EXPECT_DOUBLE_EQ(h.maxY(), c.visible.maxY() - 25);
        EXPECT_DOUBLE_EQ(view->lineView()->center().x, 195);

        // The after image shows at the before image's size, whatever its own pixel size.
        EXPECT_EQ(view->afterImageView()->frame(), view->beforeImageView()->frame());
        EXPECT_EQ(view->beforeImageView()->frame().size, (gfx::Size{double(c.width), double(c.height)}));
    }
}

TEST_F(CompareViewTest, DragPastTheRightEdgeLeavesTheHandleAtTheLastPositionInside) {
    auto view = show(plainImage(1000, 750, 60));
    gfx::Point start = handle(*view);
    // Steps of 30.5 points: 378 is the last report over the image, 408.5 the first beyond it.
    screen().drag(start, {500, start.y}, 10);
    EXPECT_DOUBLE_EQ(view->circleSliderView()->center().x, 378);
    EXPECT_DOUBLE_EQ(view->lineView()->center().x, 378);
    EXPECT_DOUBLE_EQ(view->circleSliderView()->center().y, start.y) << "the handle only moves sideways";

    // And to the left, the same: it never leaves the image.
    screen().drag(handle(*view), {-200, start.y}, 4);
    EXPECT_GE(view->circleSliderView()->center().x, 0);
}

TEST_F(CompareViewTest, MasksAtBothEdges) {
    auto view = show(plainImage(1000, 750, 60));
    double y = handle(*view).y;

    screen().drag(handle(*view), {0, y}, 5);
    ASSERT_DOUBLE_EQ(view->circleSliderView()->center().x, 0) << "the left edge itself is inside";
    EXPECT_TRUE(shown(*view->beforeImageView()).isEmpty()) << "no before image";
    EXPECT_TRUE(shown(*view->beforeLabel()).isEmpty()) << "no \"Before\"";
    EXPECT_EQ(shown(*view->afterLabel()), view->afterLabel()->bounds()) << "all of \"After\"";

    screen().drag(handle(*view), {390, y}, 5);
    ASSERT_DOUBLE_EQ(view->circleSliderView()->center().x, 390);
    EXPECT_NEAR(shown(*view->beforeImageView()).width(), 1000, 1e-9) << "all of the before image";
    EXPECT_EQ(shown(*view->beforeLabel()), view->beforeLabel()->bounds());
    EXPECT_TRUE(shown(*view->afterLabel()).isEmpty());

    // In between, each label is cut where the divider crosses it. (Half of the handle at the
    // right edge lies outside the view: the finger takes its visible half.)
    screen().drag({380, y}, {30, y}, 5);
    ASSERT_DOUBLE_EQ(view->circleSliderView()->center().x, 30);
    EXPECT_DOUBLE_EQ(shown(*view->beforeLabel()).width(), 20) << "the label starts at 10";
    EXPECT_NEAR(shown(*view->beforeImageView()).width(), 30 / 0.39, 1e-9);
}

TEST_F(CompareViewTest, DoubleTapZoomsInAroundThePointAndBackOut) {
    auto view = show(plainImage(1000, 750, 60), 390);
    const auto& scroll = view->scrollView();
    const auto& content = view->contentView();
    gfx::Point tapped{100, 150};
    gfx::Point inContent = content->convertFrom(tapped, nullptr);

    screen().doubleTap(tapped);
    screen().advance(0.5);
    EXPECT_DOUBLE_EQ(scroll->zoomScale(), 0.78) << "twice the fitted scale";
    gfx::Point now = content->convert(inContent, nullptr);
    EXPECT_NEAR(now.x, 195, 1e-9) << "the tapped point comes to the middle";
    EXPECT_NEAR(now.y, 195, 1e-9);
    // The image overflows the view: mask, labels and handle follow the whole scroll view.
    EXPECT_EQ(view->roundMaskView()->frame(), (gfx::Rect{0, 0, 390, 390}));
    EXPECT_EQ(view->beforeLabel()->frame().origin, (gfx::Point{10, 10}));
    EXPECT_DOUBLE_EQ(view->circleSliderView()->frame().maxY(), 390 - 25);

    screen().doubleTap(tapped);
    screen().advance(0.5);
    EXPECT_DOUBLE_EQ(scroll->zoomScale(), 0.39);
    EXPECT_EQ(content->convert(content->bounds(), view.get()), (gfx::Rect{0, 48.75, 390, 292.5})) << "centred again";
}

TEST_F(CompareViewTest, ZoomingOutBringsTheHandleBackOverTheImage) {
    auto view = show(plainImage(600, 1200, 60));
    screen().doubleTap({150, 300});
    screen().advance(0.5);
    ASSERT_EQ(view->roundMaskView()->frame(), (gfx::Rect{0, 0, 390, 600}));
    screen().drag(handle(*view), {5, handle(*view).y}, 5);
    ASSERT_DOUBLE_EQ(view->circleSliderView()->center().x, 5);

    screen().doubleTap({150, 300});
    screen().advance(0.5);
    EXPECT_EQ(view->roundMaskView()->frame(), (gfx::Rect{45, 0, 300, 600}));
    EXPECT_DOUBLE_EQ(view->circleSliderView()->center().x, 45);
    EXPECT_DOUBLE_EQ(view->lineView()->center().x, 45);
}

TEST_F(CompareViewTest, ScrollingTheZoomedPairKeepsTheDividerInPlaceOnScreen) {
    auto view = show(plainImage(1000, 750, 60), 390);
    screen().doubleTap({150, 150});
    screen().advance(0.5);
    const auto& scroll = view->scrollView();
    gfx::Point offset = scroll->contentOffset();
    gfx::Point divider = handle(*view);
    // Where the before image's mask ends, on screen.
    auto edge = [&] {
        return view->beforeImageView()->convert(gfx::Point{shown(*view->beforeImageView()).maxX(), 0}, nullptr).x;
    };
    ASSERT_NEAR(edge(), divider.x, 1e-9);

    screen().drag({300, 100}, {200, 60}, 5);
    screen().advance(2); // let the flick run out
    EXPECT_GT(scroll->contentOffset().x, offset.x + 99) << "the pair scrolled";
    EXPECT_NE(scroll->contentOffset().y, offset.y);
    EXPECT_EQ(handle(*view), divider) << "the divider stays put";
    EXPECT_NEAR(edge(), divider.x, 1e-9) << "and the masks follow the content";
    EXPECT_FALSE(scroll->isDecelerating());
}

TEST_F(CompareViewTest, ThePinchZoomsUpToTwiceTheFittedScale) {
    auto view = show(plainImage(1000, 750, 60), 390);
    screen().pinch({195, 195}, 100, 400);
    EXPECT_DOUBLE_EQ(view->scrollView()->zoomScale(), 0.78);
    screen().pinch({195, 195}, 300, 20);
    EXPECT_DOUBLE_EQ(view->scrollView()->zoomScale(), 0.39);
}

TEST_F(CompareViewTest, PrintsItsDescriptionWhenItGoes) {
    foundation::Console::Capture console;
    { auto view = VLImageCompareView::make(plainImage(100, 50, 0), plainImage(100, 50, 255), {0, 0, 390, 600}); }
    ASSERT_EQ(console.lines().size(), 1u);
    EXPECT_EQ(console.lines()[0].rfind("deinit <VLImageCompareView: 0x", 0), 0u) << console.lines()[0];
    EXPECT_NE(console.lines()[0].find("frame = (0 0; 390 600)"), std::string::npos) << console.lines()[0];
}

} // namespace

// Not a check: a picture of the comparison with a real photo against a blurred copy of it, for a
// person to look at (screenshots/compare-view*.png in the build folder).
TEST_F(CompareViewTest, ScreenshotWithARealPhoto) {
    auto photo = Image::contentsOfFile("/usr/share/backgrounds/mate/nature/LadyBird.jpg");
    if (!photo)
        GTEST_SKIP() << "no photo from mate-backgrounds on this machine";
    gfx::Size size = photo->size();
    auto small = ImageCanvas::render({size.width / 12, size.height / 12}, true, 1, [&](gfx::BitmapContext&) {
        photo->draw(gfx::Rect{0, 0, size.width / 12, size.height / 12});
    });
    auto blurred = ImageCanvas::render(size, true, 1, [&](gfx::BitmapContext&) {
        small->draw(gfx::Rect{{0, 0}, size});
    });
    ASSERT_TRUE(blurred);

    auto view = show(blurred, 600, photo);
    screen().drag(handle(*view), {120, handle(*view).y}, 5);
    auto path = testsupport::screenshot(screen().window(), "compare-view");
    EXPECT_TRUE(std::filesystem::exists(path));

    screen().doubleTap({250, 300});
    screen().advance(0.5);
    testsupport::screenshot(screen().window(), "compare-view-zoomed");
}

} // namespace velmira
