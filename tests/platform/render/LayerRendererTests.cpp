// Small renders with exact pixels where exactness means something: a filled rounded rectangle,
// a corner left square by the corner mask, a stroke drawn up to half its length, opacity and
// presentation at a time; plus a view rendered at the screen's scale and PNG writing.
#include "support/PlatformTest.h"

#include "platform/graphics/ImageCodec.h"
#include "platform/render/LayerRenderer.h"
#include "platform/render/PngWriter.h"
#include "platform/ui/layers/AnimationScheduler.h"
#include "platform/ui/layers/BasicAnimation.h"
#include "platform/ui/views/Image.h"
#include "platform/ui/views/ActivityIndicatorView.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Screen.h"
#include "platform/ui/layers/ShapeLayer.h"
#include "platform/ui/views/View.h"

#include <fstream>
#include <stdexcept>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// From the sanitizers' runtime (GCC installs no header for it).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

using namespace ui;

namespace {

struct Pixel {
    int r, g, b, a;
    friend bool operator==(const Pixel&, const Pixel&) = default;
};

// Rendered bitmaps are B, G, R, A premultiplied.
Pixel at(const gfx::Bitmap& bitmap, int x, int y) {
    const uint8_t* p = bitmap.row(y) + 4 * x;
    return {p[2], p[1], p[0], p[3]};
}

std::ostream& operator<<(std::ostream& out, const Pixel& p) {
    return out << "(" << p.r << ", " << p.g << ", " << p.b << ", " << p.a << ")";
}

const Pixel clear{0, 0, 0, 0}, red{255, 0, 0, 255}, blue{0, 0, 255, 255};

// The bytes the process holds from the heap (the sanitizers' allocator when there is one).
size_t allocatedBytes() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
#endif
}

// An animation that cannot be shown: applying it throws, as a failed allocation would.
class ThrowingAnimation : public Animation {
public:
    std::shared_ptr<Animation> copy() const override { return std::make_shared<ThrowingAnimation>(*this); }
    void apply(LayerState&, double, double) const override { throw std::runtime_error("cannot be shown"); }
};

class LayerRendererTest : public testsupport::PlatformTest {
protected:
    LayerRendererTest() { AnimationScheduler::shared().reset(); }
    ~LayerRendererTest() override { AnimationScheduler::shared().reset(); }
};

} // namespace

TEST_F(LayerRendererTest, FilledRoundedRectangle) {
    auto layer = Layer::make();
    layer->setFrame({0, 0, 20, 10});
    layer->setBackgroundColor(gfx::Color::red());
    layer->setCornerRadius(4);
    auto bitmap = render::LayerRenderer::render(*layer, 1, 0);
    ASSERT_TRUE(bitmap);
    ASSERT_EQ(bitmap->width(), 20);
    ASSERT_EQ(bitmap->height(), 10);
    EXPECT_EQ(at(*bitmap, 0, 0), clear) << "outside the top-left arc";
    EXPECT_EQ(at(*bitmap, 19, 9), clear) << "outside the bottom-right arc";
    EXPECT_EQ(at(*bitmap, 10, 0), red) << "the straight top edge";
    EXPECT_EQ(at(*bitmap, 0, 5), red) << "the straight left edge";
    EXPECT_EQ(at(*bitmap, 10, 5), red);
    // A pixel cut by the arc is partly covered.
    Pixel edge = at(*bitmap, 1, 1);
    EXPECT_GT(edge.a, 0);
    EXPECT_LT(edge.a, 255);
}

TEST_F(LayerRendererTest, OnlyMaskedCornersAreRounded) {
    auto layer = Layer::make();
    layer->setFrame({0, 0, 16, 16});
    layer->setBackgroundColor(gfx::Color::blue());
    layer->setCornerRadius(8);
    layer->setMaskedCorners(minXMinYCorner | maxXMaxYCorner);
    auto bitmap = render::LayerRenderer::render(*layer, 2, 0);
    ASSERT_EQ(bitmap->width(), 32);
    EXPECT_EQ(at(*bitmap, 0, 0), clear) << "top left is rounded";
    EXPECT_EQ(at(*bitmap, 31, 31), clear) << "bottom right is rounded";
    EXPECT_EQ(at(*bitmap, 31, 0), blue) << "top right stays square";
    EXPECT_EQ(at(*bitmap, 0, 31), blue) << "bottom left stays square";
}

TEST_F(LayerRendererTest, StrokeEndDrawsPartOfThePath) {
    auto line = ShapeLayer::make();
    line->setFrame({0, 0, 20, 10});
    gfx::BezierPath path;
    path.moveTo({0, 5});
    path.lineTo({20, 5});
    line->setPath(path);
    line->setStrokeColor(gfx::Color::red());
    line->setLineWidth(2);
    line->setStrokeEnd(0.5);
    auto bitmap = render::LayerRenderer::render(*line, 1, 0);
    for (int x : {0, 5, 9})
        for (int y : {4, 5})
            EXPECT_EQ(at(*bitmap, x, y), red) << x << ", " << y;
    for (int x : {10, 15, 19})
        EXPECT_EQ(at(*bitmap, x, 4), clear) << x;
    EXPECT_EQ(at(*bitmap, 5, 3), clear) << "the line is two pixels high";
    EXPECT_EQ(at(*bitmap, 5, 6), clear);

    // The same stroke animated: a quarter of the way through 0 -> 1 draws 5 points.
    auto grow = BasicAnimation::make("strokeEnd");
    grow->fromValue = 0.0, grow->toValue = 1.0, grow->duration = 1.0, grow->beginTime = 1.0;
    line->addAnimation(grow, "grow");
    bitmap = render::LayerRenderer::render(*line, 1, 1.25);
    EXPECT_EQ(at(*bitmap, 4, 4), red);
    EXPECT_EQ(at(*bitmap, 5, 4), clear);
}

TEST_F(LayerRendererTest, SublayersOpacityBordersAndClipping) {
    auto root = Layer::make();
    root->setFrame({0, 0, 10, 10});
    root->setMasksToBounds(true);
    auto child = Layer::make();
    child->setFrame({5, 5, 10, 10});
    child->setBackgroundColor(gfx::Color::white());
    child->setOpacity(0.5);
    root->addSublayer(child);
    auto bitmap = render::LayerRenderer::render(*root, 1, 0);
    EXPECT_EQ(at(*bitmap, 4, 4), clear);
    Pixel half = at(*bitmap, 7, 7);
    EXPECT_NEAR(half.a, 128, 1);
    EXPECT_EQ(half.r, half.a) << "premultiplied white";

    auto framed = Layer::make();
    framed->setFrame({0, 0, 10, 10});
    framed->setBorderWidth(2);
    framed->setBorderColor(gfx::Color::red());
    bitmap = render::LayerRenderer::render(*framed, 1, 0);
    EXPECT_EQ(at(*bitmap, 0, 5), red);
    EXPECT_EQ(at(*bitmap, 1, 5), red);
    EXPECT_EQ(at(*bitmap, 2, 5), clear) << "the border lies inside the bounds";
}

TEST_F(LayerRendererTest, ViewsRenderAtTheScreensScale) {
    Screen::main().setScale(2);
    auto view = View::make({0, 0, 40, 40});
    view->setBackgroundColor(gfx::Color::blue());
    auto image = render::LayerRenderer::image(*view);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), (gfx::Size{40, 40}));
    EXPECT_EQ(image->bitmap()->width(), 80);
    EXPECT_EQ(image->scale(), 2);
    Screen::main().setScale(3);
}

// A render written as PNG reads back with its colours and straight alpha; a file that cannot be
// written is an error that leaves nothing behind.
TEST_F(LayerRendererTest, WritesPngFilesWhole) {
    auto layer = Layer::make();
    layer->setFrame({0, 0, 4, 4});
    layer->setBackgroundColor(gfx::Color::red().withAlpha(0.5));
    auto bitmap = render::LayerRenderer::render(*layer, 1, 0);
    const auto folder = home.path() / "renders";
    std::filesystem::create_directories(folder);
    auto file = folder / "red.png";
    render::PngWriter::write(*bitmap, file);
    std::ifstream in(file, std::ios::binary);
    char signature[4] = {};
    in.read(signature, 4);
    EXPECT_EQ(std::string(signature + 1, 3), "PNG");
    const auto decoded = gfx::ImageCodec::decodeFile(file).bitmap;
    ASSERT_TRUE(decoded);
    const uint8_t* pixel = decoded->row(1) + 4;
    EXPECT_NEAR(pixel[decoded->layout().redIndex()], 128, 2) << "premultiplied again on reading";
    EXPECT_NEAR(pixel[decoded->layout().alphaIndex()], 128, 2);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1) << "no temporary file left";

    EXPECT_THROW(render::PngWriter::write(*bitmap, folder / "missing" / "red.png"), std::runtime_error);
}

TEST_F(LayerRendererTest, MaskLayersCutByTheirAlpha) {
    auto layer = Layer::make();
    layer->setFrame({0, 0, 20, 10});
    layer->setBackgroundColor(gfx::Color::red());
    auto mask = ShapeLayer::make();
    mask->setFrame({0, 0, 20, 10});
    mask->setPath(gfx::BezierPath::rect({0, 0, 10, 10})); // the left half
    layer->setMask(mask);
    auto bitmap = render::LayerRenderer::render(*layer, 1, 0);
    EXPECT_EQ(at(*bitmap, 2, 5), red);
    EXPECT_EQ(at(*bitmap, 9, 5), red);
    EXPECT_EQ(at(*bitmap, 10, 5), clear);
    EXPECT_EQ(at(*bitmap, 19, 5), clear);
}

// A failure in the middle of a frame, with groups pushed for opacity and a mask and the content
// already drawn, passes out of render() and frees every surface, group and pattern it made.
TEST_F(LayerRendererTest, AFailureWhileDrawingFreesWhatTheFrameMade) {
    auto root = Layer::make();
    root->setFrame({0, 0, 1000, 1000});
    root->setBackgroundColor(gfx::Color::red());
    root->setOpacity(0.5);
    auto child = Layer::make();
    child->setFrame({0, 0, 1000, 1000});
    child->setBackgroundColor(gfx::Color::blue());
    auto mask = Layer::make();
    mask->setFrame({0, 0, 1000, 1000});
    mask->setBackgroundColor(gfx::Color::black());
    auto failing = std::make_shared<ThrowingAnimation>();
    failing->repeatCount = Animation::infinity;
    mask->addAnimation(failing, "failing");
    child->setMask(mask);
    root->addSublayer(child);

    EXPECT_THROW(render::LayerRenderer::render(*root, 1, 0), std::runtime_error); // caches settle
    const size_t before = allocatedBytes();
    for (int i = 0; i < 5; ++i)
        EXPECT_THROW(render::LayerRenderer::render(*root, 1, 0), std::runtime_error);
    // Each frame makes four 4 MB surfaces (the frame, two groups, the content).
    EXPECT_LT(double(allocatedBytes()) - double(before), 4e6) << "what the failed frames made is freed";

    mask->removeAnimation("failing");
    auto bitmap = render::LayerRenderer::render(*root, 1, 0);
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(at(*bitmap, 500, 500), (Pixel{0, 0, 128, 128})) << "the next frame draws as before";
}

TEST_F(LayerRendererTest, ImagesArePlacedByContentMode) {
    // A 2 x 1 image, red on the left and blue on the right, in a 20 x 20 view.
    const uint8_t pixels[] = {255, 0, 0, 255, 0, 0, 255, 255};
    auto image = Image::make(gfx::Bitmap::copy(2, 1, gfx::PixelLayout::rgba(), pixels, 8));
    ASSERT_TRUE(image);
    auto view = ImageView::make({0, 0, 20, 20});
    view->setImage(image);

    view->setContentMode(ContentMode::scaleAspectFit); // 20 x 10, from y 5
    auto bitmap = render::LayerRenderer::render(*view->layer(), 1, 0);
    EXPECT_EQ(at(*bitmap, 10, 2), clear);
    EXPECT_EQ(at(*bitmap, 10, 17), clear);
    EXPECT_EQ(at(*bitmap, 2, 10).r, 255);
    EXPECT_EQ(at(*bitmap, 17, 10).b, 255);

    view->setContentMode(ContentMode::scaleToFill);
    bitmap = render::LayerRenderer::render(*view->layer(), 1, 0);
    EXPECT_EQ(at(*bitmap, 2, 1), red);
    EXPECT_EQ(at(*bitmap, 17, 18), blue);

    // At its own size in the middle: a 2 x 2 image of the same columns covers 9..10.
    const uint8_t square[] = {255, 0, 0, 255, 0, 0, 255, 255, 255, 0, 0, 255, 0, 0, 255, 255};
    view->setImage(Image::make(gfx::Bitmap::copy(2, 2, gfx::PixelLayout::rgba(), square, 8)));
    view->setContentMode(ContentMode::center);
    bitmap = render::LayerRenderer::render(*view->layer(), 1, 0);
    EXPECT_EQ(at(*bitmap, 9, 8), clear);
    EXPECT_EQ(at(*bitmap, 9, 9), red);
    EXPECT_EQ(at(*bitmap, 9, 10), red);
    EXPECT_EQ(at(*bitmap, 10, 10), blue);
    EXPECT_EQ(at(*bitmap, 11, 10), clear);
}

TEST_F(LayerRendererTest, ActivityIndicatorShowsOnlyWhileAnimating) {
    auto spinner = ActivityIndicatorView::make(ActivityIndicatorView::Style::large);
    EXPECT_EQ(spinner->bounds().size, (gfx::Size{37, 37}));
    EXPECT_TRUE(spinner->isHidden());
    spinner->setColor(gfx::Color::red());
    spinner->startAnimating();
    EXPECT_FALSE(spinner->isHidden());
    auto bitmap = render::LayerRenderer::render(*spinner->layer(), 1, 0);
    int drawn = 0;
    for (int y = 0; y < bitmap->height(); ++y)
        for (int x = 0; x < bitmap->width(); ++x)
            drawn += at(*bitmap, x, y).a > 0;
    EXPECT_GT(drawn, 50);
    spinner->stopAnimating();
    EXPECT_TRUE(spinner->isHidden());
    EXPECT_TRUE(spinner->layer()->sublayers().front()->animationKeys().empty());
}
