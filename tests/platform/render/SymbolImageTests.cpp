// Symbol images: every name the application uses has a drawing, sized by point size and scale,
// shown by image views in their tint or in the tint fixed into the image.
#include "support/PlatformTest.h"

#include "platform/render/LayerRenderer.h"
#include "platform/render/PngWriter.h"
#include "platform/ui/layers/AnimationScheduler.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Screen.h"
#include "platform/ui/views/SymbolImage.h"

#include <cstdlib>

using namespace ui;

namespace {

// Looks symbols up by name, gives them to image views, renders those views off screen and reads
// the painted colour back from the pixels. The screen's scale is shared state that decides how
// many pixels a symbol's bitmap has, so the fixture fixes it at 2 for each test and sets it to 3
// afterwards. The colour test goes through strongest(), which undoes the premultiplication of the
// render, and the last test writes a picture for the eye instead of checking values.
class SymbolImageTest : public testsupport::PlatformTest {
protected:
    SymbolImageTest() { Screen::main().setScale(2); }
    ~SymbolImageTest() override { Screen::main().setScale(3); }
};

// Straight (not premultiplied) colour of the most opaque pixel of a render.
gfx::Color strongest(const gfx::Bitmap& bitmap) {
    // Starting below 0 lets the first visible pixel win. Among equally opaque pixels the first is
    // kept, and a fully transparent bitmap gives the default colour.
    int best = -1;
    gfx::Color colour;
    for (int y = 0; y < bitmap.height(); ++y)
        for (int x = 0; x < bitmap.width(); ++x) {
            const uint8_t* p = bitmap.row(y) + 4 * x;
            // The test for alpha above 0 also guards the divisions below.
            if (p[3] > best && p[3] > 0) {
                best = p[3];
                // The bytes are premultiplied and in BGRA order, so red is p[2] over alpha: 64 at
                // alpha 128 gives 0.5. Rounding distorts this least at high alpha, which is why
                // the most opaque pixel is taken.
                colour = {p[2] / double(p[3]), p[1] / double(p[3]), p[0] / double(p[3]), p[3] / 255.0};
            }
        }
    return colour;
}

} // namespace

TEST_F(SymbolImageTest, EveryNameTheApplicationUsesHasADrawing) {
    // The list is kept by hand: a name the application starts to use is checked only once it is
    // added here.
    const char* used[] = {"heart.fill",
                          "doc.fill",
                          "bookmark.fill",
                          "moon.fill",
                          "star.fill",
                          "exclamationmark.triangle.fill",
                          "flag.fill",
                          "envelope.fill",
                          "questionmark.diamond.fill",
                          "bolt.fill",
                          "shuffle",
                          "eject.fill",
                          "creditcard.fill",
                          "rotate.right.fill",
                          "hand.thumbsup.fill",
                          "hand.thumbsdown.fill",
                          "hand.raised.fill",
                          "cart.fill",
                          "magnifyingglass",
                          "arrow.left.and.right.circle.fill"};
    for (const char* name : used) {
        auto image = SymbolImage::systemImage(name);
        ASSERT_TRUE(image) << name;
        EXPECT_TRUE(image->isTemplate()) << name;
    }
    ASSERT_TRUE(SymbolImage::checkmarkImage());
    ASSERT_TRUE(SymbolImage::removeImage());
    // An unknown name gives null, not a substitute drawing, so callers can tell that it is
    // missing.
    EXPECT_FALSE(SymbolImage::systemImage("no.such.symbol"));

    auto big = SymbolImage::systemImage("arrow.left.and.right.circle.fill",
                                        {23, gfx::FontWeight::bold, SymbolScale::large});
    // The size is in points and the bitmap's width in pixels: 36 points at the fixture's scale of
    // 2 make 72.
    EXPECT_EQ(big->size(), (gfx::Size{36, 36}));
    EXPECT_EQ(big->bitmap()->width(), 72) << "drawn at the screen's scale";
}

TEST_F(SymbolImageTest, ImageViewsPaintTemplatesInTheirTintUnlessTheImageHasItsOwn) {
    auto view = ImageView::make({0, 0, 40, 40});
    view->setContentMode(ContentMode::center);
    view->setTintColor(gfx::Color::red());
    view->setImage(SymbolImage::systemImage("star.fill", {24}));
    auto bitmap = render::LayerRenderer::render(*view->layer(), 1, 0);
    gfx::Color painted = strongest(*bitmap);
    // One step of an 8-bit channel is about 0.004, so 0.01 leaves room for rounding but not for
    // another tint.
    EXPECT_NEAR(painted.r, 1, 0.01);
    EXPECT_NEAR(painted.g, 0, 0.01);

    // The view keeps its red tint from above, so green can only come from the image.
    view->setImage(SymbolImage::checkmarkImage()->withTintColor(gfx::Color::systemGreen()));
    bitmap = render::LayerRenderer::render(*view->layer(), 1, 0);
    painted = strongest(*bitmap);
    EXPECT_NEAR(painted.g, gfx::Color::systemGreen().g, 0.01) << "the fixed tint wins over the view's";
    EXPECT_NEAR(painted.r, gfx::Color::systemGreen().r, 0.01);
}

// Set VELMIRA_SNAPSHOT_DIR to a folder to get a sheet of every symbol to look at.
TEST_F(SymbolImageTest, SnapshotOfEverySymbol) {
    const char* folder = std::getenv("VELMIRA_SNAPSHOT_DIR");
    if (!folder)
        GTEST_SKIP() << "no snapshot folder";
    // The sheet has room for 6 columns and 5 rows of 60-point cells. A symbol after the thirtieth
    // would lie below its edge, so more symbols need a taller sheet.
    auto sheet = View::make({0, 0, 6 * 60, 5 * 60});
    sheet->setBackgroundColor(gfx::Color::white());
    int i = 0;
    for (auto name : SymbolImage::names()) {
        // Symbol 7, for example, is in column 1 of row 1, at (66, 66). The 6-point inset leaves 12
        // points between neighbouring cells.
        auto cell = ImageView::make({double(i % 6) * 60 + 6, double(i / 6) * 60 + 6, 48, 48});
        cell->setContentMode(ContentMode::center);
        cell->setBackgroundColor(gfx::Color::grey(0.93));
        cell->setImage(SymbolImage::systemImage(name, {30, gfx::FontWeight::regular}));
        cell->setTintColor(gfx::Color::rgb(0x3a, 0xab, 0xd2));
        sheet->addSubview(cell);
        ++i;
    }
    // At scale 2 the picture is 720 x 600 pixels.
    render::PngWriter::write(*render::LayerRenderer::render(*sheet->layer(), 2, 0),
                             std::string(folder) + "/symbols.png");
}
