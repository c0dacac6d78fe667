// The platform image: sizes with scale and orientation, canvases, the screen, files.
#include "platform/graphics/ImageCodec.h"
#include "platform/ui/views/Image.h"
#include "platform/ui/views/ImageCanvas.h"
#include "platform/ui/views/Screen.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

// Fills a w by h bitmap with one opaque colour, four bytes a pixel and rows packed without
// padding. The px vector dies on return, so the bitmap has to hold its own pixels.
std::shared_ptr<const gfx::Bitmap> solid(int w, int h, uint8_t r, uint8_t g, uint8_t b) {
    std::vector<uint8_t> px;
    for (int i = 0; i < w * h; ++i)
        px.insert(px.end(), {r, g, b, 255});
    return gfx::Bitmap::copy(w, h, gfx::PixelLayout::rgba(), px.data(), size_t(w) * 4);
}

} // namespace

TEST(Image, SizeIsInPointsAfterTheOrientation) {
    // 40x30 pixels at scale 2 make 20x15 points, and the quarter turn swaps the sides to 15x20.
    auto photo = ui::Image::make(solid(40, 30, 0, 0, 0), 2, ui::Image::Orientation::right);
    EXPECT_EQ(photo->size(), (gfx::Size{15, 20}));
    EXPECT_EQ(ui::Image::make(solid(40, 30, 0, 0, 0), 2)->size(), (gfx::Size{20, 15}));
    // A missing bitmap or a zero scale gives a null image, not an exception.
    EXPECT_FALSE(ui::Image::make(nullptr));
    EXPECT_FALSE(ui::Image::make(solid(1, 1, 0, 0, 0), 0));
}

TEST(Image, ScreenDefaultsAndSettings) {
    auto& screen = ui::Screen::main();
    EXPECT_EQ(screen.bounds(), gfx::Rect(0, 0, 390, 844));
    EXPECT_EQ(screen.scale(), 3);
    screen.setScale(2);
    // A negative scale is ignored, so the 2 set just before stays.
    screen.setScale(-1);
    EXPECT_EQ(screen.scale(), 2);
    // The screen is shared by the whole process. Without this reset, the canvas test that renders
    // at scale 0 would no longer get 30 pixels for 10 points.
    screen.setScale(3);
}

TEST(ImageCanvas, DrawsTopDownAndGivesAnImageAtItsScale) {
    auto top = solid(1, 1, 255, 0, 0), bottom = solid(1, 1, 0, 0, 255);
    // 4x2 points at scale 2 give a canvas of 8x4 pixels.
    ASSERT_TRUE(ui::ImageCanvas::begin({4, 2}, false, 2));
    // Each one-pixel bitmap is stretched over a strip one point high: red covers pixel rows 0 and
    // 1, blue rows 2 and 3.
    ui::Image::make(top)->draw(gfx::Rect(0, 0, 4, 1));
    ui::Image::make(bottom)->draw(gfx::Rect(0, 1, 4, 1));
    // The image is taken from the current canvas, so this has to come before end().
    auto image = ui::ImageCanvas::imageFromCurrent();
    ui::ImageCanvas::end();
    EXPECT_EQ(ui::ImageCanvas::current(), nullptr);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->scale(), 2);
    EXPECT_EQ(image->size(), (gfx::Size{4, 2}));
    const auto& bitmap = *image->bitmap();
    ASSERT_EQ(bitmap.height(), 4);
    // The channel positions come from the bitmap's layout, so the checks do not depend on a byte
    // order.
    EXPECT_EQ(bitmap.row(0)[bitmap.layout().redIndex()], 255);
    EXPECT_EQ(bitmap.row(3)[bitmap.layout().blueIndex()], 255);

    // A zero width makes begin() fail and leaves no image to take, but end() is still called to
    // pair with it.
    EXPECT_FALSE(ui::ImageCanvas::begin({0, 10}, false, 1));
    EXPECT_EQ(ui::ImageCanvas::imageFromCurrent(), nullptr);
    ui::ImageCanvas::end();

    // Scale 0 means the screen's; the renderer closes its canvas itself.
    auto rendered = ui::ImageCanvas::render({10, 10}, true, 0, [](gfx::BitmapContext& context) {
        context.setFillColor(gfx::Color::green());
        context.fill(gfx::Rect(0, 0, 10, 10));
    });
    ASSERT_TRUE(rendered);
    // 10 points at the screen's scale of 3.
    EXPECT_EQ(rendered->bitmap()->width(), 30);
    EXPECT_FALSE(rendered->bitmap()->layout().hasAlpha()) << "an opaque canvas gives an opaque image";
    EXPECT_EQ(ui::ImageCanvas::current(), nullptr);
}

// A failed begin() is closed by its own end(): the outer canvas stays open and current, and
// nothing is drawn into it meanwhile. A scope closes its canvas also when drawing throws.
TEST(ImageCanvas, ScopesPairBeginAndEndOnEveryPath) {
    ui::ImageCanvas::Scope outer({2, 2}, false, 1);
    ASSERT_TRUE(outer);
    gfx::BitmapContext* outerContext = ui::ImageCanvas::current();
    {
        ui::ImageCanvas::Scope tooSmall({0, 10}, false, 1);
        EXPECT_FALSE(tooSmall);
        EXPECT_EQ(ui::ImageCanvas::current(), nullptr) << "no drawing lands in the outer canvas";
        EXPECT_EQ(ui::ImageCanvas::imageFromCurrent(), nullptr);
    }
    EXPECT_EQ(ui::ImageCanvas::current(), outerContext);
    EXPECT_FALSE(ui::ImageCanvas::begin({-1, 1}, false, 1));
    ui::ImageCanvas::end();
    EXPECT_EQ(ui::ImageCanvas::current(), outerContext) << "the plain calls pair the same way";

    // Unwinding destroys the pushed context before the canvas, the reverse of how they were
    // opened, and the outer canvas must be current again afterwards. The pushed pointer has a
    // deleter that does nothing, because this test only borrows the context from the outer scope
    // and must not free it.
    EXPECT_THROW(
        {
            ui::ImageCanvas::Scope canvas({4, 4}, false, 1);
            const ui::ImageCanvas::ContextScope pushed(
                std::shared_ptr<gfx::BitmapContext>(outerContext, [](gfx::BitmapContext*) {}));
            throw std::runtime_error("drawing failed");
        },
        std::runtime_error);
    EXPECT_EQ(ui::ImageCanvas::current(), outerContext);
    ASSERT_TRUE(outer.image());
    EXPECT_EQ(outer.image()->size(), (gfx::Size{2, 2}));
}

TEST(Image, FilesKeepTheirOrientationAndEncodeUpright) {
    auto folder = std::filesystem::temp_directory_path() / "velmira-image-test";
    // An existing folder is accepted and the streams below truncate, so files left by an
    // interrupted run do no harm.
    std::filesystem::create_directories(folder);
    auto jpeg = gfx::ImageCodec::encodeJPEG(*solid(16, 8, 200, 10, 10), 0.9);
    // An EXIF block saying "turned a quarter clockwise" (orientation 6).
    std::vector<uint8_t> exif = {0xFF, 0xE1, 0,    34,   'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 0x2A, 0, 8, 0, 0, 0,
                                 1,    0,    0x12, 0x01, 3,   0,   1,   0,   0, 0, 6,   0,   0,    0, 0, 0, 0, 0};
    // A JPEG starts with a two-byte marker that must stay first, so the block goes in right after
    // it.
    jpeg.insert(jpeg.begin() + 2, exif.begin(), exif.end());
    // The temporary stream closes at the end of the statement, so the bytes are on disk before the
    // file is decoded.
    std::ofstream(folder / "turned.jpg", std::ios::binary)
        .write(reinterpret_cast<const char*>(jpeg.data()), long(jpeg.size()));
    std::ofstream(folder / "text.jpg") << "not a photo";

    auto photo = ui::Image::decodeFile(folder / "turned.jpg");
    EXPECT_EQ(photo->orientation(), ui::Image::Orientation::right);
    // The stored pixels are still 16x8; only the reported size is turned.
    EXPECT_EQ(photo->size(), (gfx::Size{8, 16}));
    auto png = photo->pngData();
    ASSERT_TRUE(png);
    auto reread = gfx::ImageCodec::decode(*png);
    // The width is read from the decoded bitmap, not from an oriented size, so it proves that the
    // pixels themselves were turned.
    EXPECT_EQ(reread.bitmap->width(), 8) << "encoded upright";

    // The same bad file throws from decodeFile() but gives null from contentsOfFile(), as an
    // unknown name does from named().
    EXPECT_THROW(ui::Image::decodeFile(folder / "text.jpg"), gfx::ImageDecodeError);
    EXPECT_FALSE(ui::Image::contentsOfFile(folder / "text.jpg"));
    EXPECT_FALSE(ui::Image::named("no-such-image"));
    std::filesystem::remove_all(folder);
}
