// The crop screen: resizing by corners and edges, moving, zooming, Done and Cancel, a crop state
// that reproduces the same crop on a second opening, and cropping that refuses a state made on
// another image.
#include "support/PhotoFiles.h"
#include "support/ScreenTest.h"
#include "support/Screenshot.h"

#include "platform/components/CropViewController.h"
#include "platform/ui/views/ImageCanvas.h"
#include "platform/ui/controllers/PresentationController.h"

namespace {

using components::CropState;
using components::CropViewController;

// Takes the crop screen from presentation to dismissal and checks the crop state it hands back.
// The fixture's open presents a cropper with the Recorder as its delegate, gestures then change
// the crop, and confirm taps Done, upon which the Recorder stores the state and dismisses the
// screen. CropViewController::crop turns such a state into an image without any screen. One
// Recorder serves a whole test, so its list grows with each Done.
class Recorder : public components::CropViewControllerDelegate {
public:
    void cropViewControllerDidCrop(CropViewController& cropper, std::optional<CropState> state) override {
        confirmed.push_back(state);
        // Done leaves the dismissal to the delegate. Without this call the cropper would stay
        // presented and the next open would meet it.
        cropper.dismiss(true);
    }
    // No dismissal here, because on Cancel the screen leaves by itself.
    void cropViewControllerDidCancel(CropViewController&) override { ++cancelled; }
    std::vector<std::optional<CropState>> confirmed;
    int cancelled = 0;
};

// The colour of one upright pixel of an image, as B, G, R.
std::array<int, 3> pixel(const ui::Image& image, int x, int y) {
    auto bitmap = ui::Image::make(image.bitmap(), 1, image.orientation());
    // Drawing applies the orientation, and the canvas has the image's scale, so x and y count
    // upright pixels and not points.
    auto upright = ui::ImageCanvas::render(image.size(), true, image.scale(), [&](gfx::BitmapContext&) {
        image.draw(gfx::Rect{{0, 0}, image.size()});
    });
    // Four bytes to a pixel. The caller keeps x and y inside the image, as nothing here checks
    // them.
    const uint8_t* p = upright->bitmap()->row(y) + x * 4;
    // The byte order is asked of the bitmap, so the result is B, G, R whatever the canvas uses.
    auto layout = upright->bitmap()->layout();
    return {p[layout.blueIndex()], p[layout.greenIndex()], p[layout.redIndex()]};
}

class CropTest : public testsupport::ScreenTest {
protected:
    std::shared_ptr<ui::Image> photo = ui::Image::make(testsupport::markedBitmap(400, 300));
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
    // The root controller is shown once per test, so a second open presents over the same root.
    bool shown = false;

    std::shared_ptr<CropViewController> open(std::optional<CropState> state, bool circular = false) {
        if (!shown) {
            screen().show(ui::ViewController::make());
            shown = true;
        }
        auto cropper = CropViewController::make(photo, state, circular);
        cropper->setDelegate(recorder);
        screen().rootViewController()->present(cropper, true);
        // Runs the transition to its end, so that frames are read and touches land with the screen
        // in place.
        screen().advance(ui::PresentationController::transitionDuration);
        return cropper;
    }
    void confirm() {
        screen().tapLabelled("Done");
        // Lets the dismissal begun by the Recorder finish, after which the root presents nothing.
        screen().advance(ui::PresentationController::transitionDuration);
    }
};

TEST_F(CropTest, DraggingACornerAndAnEdgeResizesAndTheStateReproducesTheCropOnTheNextOpening) {
    auto cropper = open(std::nullopt);
    EXPECT_EQ(cropper->state().cropRect, (gfx::Rect{0, 0, 400, 300})) << "the whole image to start with";
    gfx::Rect frame = cropper->cropFrame();
    // Screen points per image pixel. With a frame 320 points wide it is 0.8, and a drag of 40
    // points moves an edge by 40 / 0.8 = 50 pixels.
    double scale = frame.width() / 400;

    screen().press({frame.maxX(), frame.maxY()});
    screen().moveTo({frame.maxX() - 100, frame.maxY() - 60}, 5, 0.1);
    testsupport::screenshot(screen().window(), "crop-screen-mid-drag");
    screen().release();
    // Grabs the left edge halfway down, away from the corners. The old frame still serves, since
    // the corner drag moved only the right and bottom edges.
    screen().drag({frame.minX() + 1, frame.midY()}, {frame.minX() + 41, frame.midY()});

    auto state = cropper->state();
    EXPECT_NEAR(state.cropRect.minX(), 40 / scale, 1);
    EXPECT_NEAR(state.cropRect.maxX(), 400 - 100 / scale, 1);
    EXPECT_NEAR(state.cropRect.maxY(), 300 - 60 / scale, 1);
    // Exact, unlike the others, because neither drag touched the top edge.
    EXPECT_EQ(state.cropRect.minY(), 0);
    confirm();
    ASSERT_EQ(recorder->confirmed.size(), 1u);
    ASSERT_TRUE(recorder->confirmed[0]);
    EXPECT_EQ(*recorder->confirmed[0], state);
    EXPECT_FALSE(screen().rootViewController()->presentedViewController());

    auto first = CropViewController::crop(photo, state);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->size(), state.cropRect.size);
    // The cropped image's top-left pixel is the source's pixel at the crop's origin.
    EXPECT_EQ(pixel(*first, 0, 0), pixel(*photo, int(state.cropRect.minX()), 0));

    // Opened again with the state: the same rectangle, and Done gives the same state and image.
    auto again = open(state);
    // Compared exactly: going from the state to the screen and back must not shift the rectangle
    // by rounding.
    EXPECT_EQ(again->state(), state);
    EXPECT_EQ(again->image(), photo);
    confirm();
    ASSERT_EQ(recorder->confirmed.size(), 2u);
    EXPECT_EQ(*recorder->confirmed[1], state);
    auto second = CropViewController::crop(photo, *recorder->confirmed[1]);
    EXPECT_EQ(second->size(), first->size());
    EXPECT_EQ(pixel(*second, 5, 5), pixel(*first, 5, 5));
}

TEST_F(CropTest, AStateThatDoesNotFitTheImageGivesNoCropAndOpensOnTheWholeImage) {
    // The state carries the upright pixel size of the image it was made on, 400 x 300, and crop
    // compares that with the image it is given.
    CropState state{{400, 300}, {100, 50, 200, 100}, 1, false};
    EXPECT_TRUE(CropViewController::crop(photo, state));
    auto sideways = ui::Image::make(testsupport::markedBitmap(400, 300), 1, ui::Image::Orientation::right);
    auto smaller = ui::Image::make(testsupport::markedBitmap(200, 150));
    auto doubleScale = ui::Image::make(testsupport::markedBitmap(400, 300), 2);
    EXPECT_FALSE(CropViewController::crop(sideways, state)) << "300 x 400 upright";
    EXPECT_FALSE(CropViewController::crop(smaller, state));
    EXPECT_TRUE(CropViewController::crop(doubleScale, state)) << "the same pixels at another scale";
    // 200 x 100 pixels at two pixels per point are 100 x 50 points.
    EXPECT_EQ(CropViewController::crop(doubleScale, state)->size(), (gfx::Size{100, 50}));
    // The right edge would be at 300 + 200 = 500, beyond the width of 400.
    EXPECT_FALSE(CropViewController::crop(photo, CropState{{400, 300}, {300, 50, 200, 100}, 1, false})) << "outside";
    EXPECT_FALSE(CropViewController::crop(nullptr, state));

    // Must be swapped before open, which hands the current photo to the cropper.
    photo = smaller;
    auto cropper = open(state);
    EXPECT_EQ(cropper->state().cropRect, (gfx::Rect{0, 0, 200, 150}));
}

TEST_F(CropTest, CancelLeavesByItselfAndPinchingZoomsWithTheCropKeptOnScreen) {
    auto cropper = open(std::nullopt, true);
    auto square = cropper->state().cropRect;
    // The side is the shorter one, 300, and the left edge is (400 - 300) / 2 = 50.
    EXPECT_EQ(square, (gfx::Rect{50, 0, 300, 300})) << "a circle's square in the middle";
    gfx::Rect frame = cropper->cropFrame();
    // Dragged unevenly, 80 across and 20 up, so that a crop following the finger would lose its
    // square shape.
    screen().drag({frame.maxX(), frame.maxY()}, {frame.maxX() - 80, frame.maxY() - 20});
    auto circle = cropper->state().cropRect;
    EXPECT_EQ(circle.width(), circle.height()) << "a circle stays round";
    EXPECT_LT(circle.width(), 300);

    gfx::Point centre = screen().centre(*cropper->view());
    // The fingers go from 100 to 250 apart, a ratio of 2.5; the check asks for no more than a
    // clear zoom.
    screen().pinch({centre.x, centre.y - 40}, 100, 250);
    EXPECT_GT(cropper->zoom(), 1.5);
    gfx::Rect zoomed = cropper->cropFrame();
    gfx::Rect screenBounds = cropper->view()->bounds();
    EXPECT_GE(zoomed.minX(), 0);
    EXPECT_LE(zoomed.maxX(), screenBounds.width());
    EXPECT_GE(zoomed.minY(), 0);

    screen().tapLabelled("Cancel");
    // The delegate hears of the cancel after the transition, not at the tap.
    EXPECT_EQ(recorder->cancelled, 0) << "told once the screen has gone";
    screen().advance(ui::PresentationController::transitionDuration);
    EXPECT_EQ(recorder->cancelled, 1);
    EXPECT_TRUE(recorder->confirmed.empty());
    EXPECT_FALSE(screen().rootViewController()->presentedViewController());
}

} // namespace
