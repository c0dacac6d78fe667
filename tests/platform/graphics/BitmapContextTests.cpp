// Bitmap contexts: byte orders in memory, upright drawing, clipping, blending, and the direct
// path checked against the general one.
#include "platform/graphics/BitmapContext.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

using namespace gfx;

namespace {

// A null data pointer and a row size of 0 leave the memory and the stride to the context, so the
// tests below ask bytesPerRow() instead of assuming width times pixel size. A refused combination
// comes back as null and is passed on unchanged.
std::shared_ptr<BitmapContext> context(int w, int h, PixelLayout l) {
    return BitmapContext::make(nullptr, w, h, 8, 0, l.colorSpace, l.alphaInfo, l.byteOrder);
}

// Returns the raw bytes of one pixel in memory order. Here y counts rows from the top of the
// bitmap, while drawing coordinates grow upwards: in a context 4 high, y = 3 is the strip between
// 0 and 1 in drawing space. Nothing is range-checked, so x and y must lie inside.
std::vector<uint8_t> pixel(const BitmapContext& c, int x, int y) {
    const uint8_t* p = c.data() + size_t(y) * c.bytesPerRow() + size_t(x) * size_t(c.layout().bytesPerPixel());
    return {p, p + c.layout().bytesPerPixel()};
}

// A bitmap whose top row is red and the rest blue, opaque.
std::shared_ptr<const Bitmap> redTopRow(int w, int h) {
    std::vector<uint8_t> px;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            px.insert(px.end(), {uint8_t(y == 0 ? 255 : 0), 0, uint8_t(y == 0 ? 0 : 255), 255});
    // The vector dies on return, so the bitmap must hold pixels of its own. Rows are packed, 4
    // bytes a pixel.
    return Bitmap::copy(w, h, PixelLayout::rgba(), px.data(), size_t(w) * 4);
}

} // namespace

TEST(BitmapContext, ByteOrderIsAboutMemoryNotTheMachine) {
    struct Case {
        PixelLayout layout;
        std::vector<uint8_t> bytes; // of a fill with (r, g, b) = (10, 20, 30), opaque
    };
    // The little-endian order reverses the four bytes of a pixel: alpha first gives 255, 10, 20,
    // 30 and is stored as 30, 20, 10, 255. The default order must equal the big-endian one on any
    // machine. For grey, a plain mean of 10, 20 and 30 would be 20; the expected 18 demands a
    // weighted sum.
    const Case cases[] = {
        {{ColorSpace::deviceRGB, AlphaInfo::noneSkipFirst, ByteOrder::defaultOrder}, {255, 10, 20, 30}}, // 32ARGB
        {{ColorSpace::deviceRGB, AlphaInfo::noneSkipFirst, ByteOrder::big32}, {255, 10, 20, 30}},
        {{ColorSpace::deviceRGB, AlphaInfo::premultipliedLast, ByteOrder::defaultOrder}, {10, 20, 30, 255}},
        {{ColorSpace::deviceRGB, AlphaInfo::premultipliedFirst, ByteOrder::little32}, {30, 20, 10, 255}}, // 32BGRA
        {{ColorSpace::deviceRGB, AlphaInfo::noneSkipLast, ByteOrder::little32}, {255, 30, 20, 10}},
        {{ColorSpace::deviceGray, AlphaInfo::none, ByteOrder::defaultOrder}, {18}},
    };
    for (const Case& c : cases) {
        auto ctx = context(2, 2, c.layout);
        ASSERT_TRUE(ctx);
        ctx->setFillColor(Color::rgb(10, 20, 30));
        ctx->fill(Rect(0, 0, 2, 2));
        // Pixel (1, 1) rather than (0, 0) brings both the stride and the pixel size into the
        // address.
        EXPECT_EQ(pixel(*ctx, 1, 1), c.bytes);
    }
    // Unsupported requests yield null: 16 bits a component, grey with alpha, a stride of 7 where
    // two pixels need 8 bytes, and a width of zero.
    EXPECT_FALSE(BitmapContext::make(nullptr, 2, 2, 16, 0, ColorSpace::deviceRGB, AlphaInfo::premultipliedLast));
    EXPECT_FALSE(BitmapContext::make(nullptr, 2, 2, 8, 0, ColorSpace::deviceGray, AlphaInfo::premultipliedLast));
    EXPECT_FALSE(BitmapContext::make(nullptr, 2, 2, 8, 7, ColorSpace::deviceRGB, AlphaInfo::premultipliedLast));
    EXPECT_FALSE(BitmapContext::make(nullptr, 0, 2, 8, 0, ColorSpace::deviceRGB, AlphaInfo::premultipliedLast));
}

TEST(BitmapContext, YGrowsUpwardsAndImagesDrawUpright) {
    auto ctx = context(4, 4, PixelLayout::rgba());
    ctx->setFillColor(Color::red());
    ctx->fill(Rect(0, 0, 4, 1)); // the bottom unit strip is the last row in memory
    EXPECT_EQ(pixel(*ctx, 0, 3), (std::vector<uint8_t>{255, 0, 0, 255}));
    EXPECT_EQ(pixel(*ctx, 0, 0), (std::vector<uint8_t>{0, 0, 0, 0}));

    // The opaque image covers the whole context, so its blue also replaces the red strip filled
    // before.
    ctx->drawImage(*redTopRow(4, 4), Rect(0, 0, 4, 4));
    EXPECT_EQ(pixel(*ctx, 2, 0), (std::vector<uint8_t>{255, 0, 0, 255}));
    EXPECT_EQ(pixel(*ctx, 2, 3), (std::vector<uint8_t>{0, 0, 255, 255}));

    // Flipped like an image canvas, the same drawing lands upside down.
    auto flipped = context(4, 4, PixelLayout::rgba());
    // The order matters: translating first and then scaling maps y to 4 - y, which stays within 0
    // to 4. The other way round gives -(y + 4), wholly outside the bitmap.
    flipped->translateBy(0, 4);
    flipped->scaleBy(1, -1);
    flipped->drawImage(*redTopRow(4, 4), Rect(0, 0, 4, 4));
    EXPECT_EQ(pixel(*flipped, 2, 3), (std::vector<uint8_t>{255, 0, 0, 255}));
}

TEST(BitmapContext, MultiplyInsideAMaskTintsTheImage) {
    // A half-grey disc-like mask: left column opaque grey, right column transparent.
    std::vector<uint8_t> px = {128, 128, 128, 255, 0, 0, 0, 0};
    auto image = Bitmap::copy(2, 1, PixelLayout::rgba(), px.data(), 8);
    auto ctx = context(2, 1, PixelLayout::rgba());
    // The image goes down before the blend mode and the mask are set, since multiply needs a
    // backdrop to tint.
    ctx->drawImage(*image, Rect(0, 0, 2, 1));
    ctx->setBlendMode(BlendMode::multiply);
    // Coverage comes from the mask's alpha, not its grey level: the left pixel is painted in full,
    // so red is 128 * 255 / 255 = 128 and the other colours are 128 * 0 = 0.
    ctx->clipToMask(Rect(0, 0, 2, 1), *image);
    ctx->setFillColor(Color::rgb(255, 0, 0));
    ctx->fill(Rect(0, 0, 2, 1));
    EXPECT_EQ(pixel(*ctx, 0, 0), (std::vector<uint8_t>{128, 0, 0, 255}));
    EXPECT_EQ(pixel(*ctx, 1, 0), (std::vector<uint8_t>{0, 0, 0, 0})) << "outside the mask nothing is painted";
}

TEST(BitmapContext, SaveAndRestoreCoverTransformAndClip) {
    auto ctx = context(4, 4, PixelLayout::gray());
    ctx->saveGState();
    ctx->clipToRect(Rect(0, 0, 1, 1));
    ctx->translateBy(1, 1);
    ctx->restoreGState();
    ctx->setFillColor(Color::white());
    ctx->fill(Rect(0, 0, 4, 4));
    // This is the corner opposite the clip rectangle, so a clip that outlived the restore would
    // leave it 0. A leftover shift by (1, 1) would still cover it, hence the separate matrix
    // check.
    EXPECT_EQ(pixel(*ctx, 3, 0), std::vector<uint8_t>{255});
    EXPECT_TRUE(ctx->ctm().isIdentity());
}

// The direct path (opaque image, nothing in the way) writes straight into memory; a clip that
// covers everything forces the general path. Both must agree.
TEST(BitmapContext, DirectDrawingMatchesTheGeneralPath) {
    struct Case {
        int sourceWidth, sourceHeight;
        Rect rect;
        PixelLayout destination;
        bool flipY;
    };
    const Case cases[] = {
        {40, 30, Rect(0, 0, 40, 30), PixelLayout::xrgb(), false}, // same size, converted
        {40, 30, Rect(0, 0, 40, 30), PixelLayout::xrgb(), true},
        {64, 48, Rect(0, 0, 20, 15), PixelLayout::xrgb(), false}, // shrinking
        {16, 12, Rect(2, 3, 37, 29), PixelLayout::bgra(), true},  // enlarging, offset
        {40, 30, Rect(0, 0, 40, 30), PixelLayout::gray(), false}, // to grey
    };
    // The fixed seed makes a failing case repeat with the same pixels.
    std::mt19937 random(3);
    for (const Case& c : cases) {
        std::vector<uint8_t> px(size_t(c.sourceWidth * c.sourceHeight) * 4);
        for (auto& v : px)
            v = uint8_t(random());
        // The fourth byte of each source pixel is noise as well. This layout has no alpha, so that
        // byte must not influence the result.
        auto image = Bitmap::copy(c.sourceWidth, c.sourceHeight, PixelLayout::bgrx(), px.data(),
                                  size_t(c.sourceWidth) * 4);
        auto direct = context(40, 32, c.destination), general = context(40, 32, c.destination);
        for (auto* ctx : {direct.get(), general.get()}) {
            if (c.flipY) {
                ctx->translateBy(0, 32);
                ctx->scaleBy(1, -1);
            }
        }
        // Set after the flip, so it is read in flipped coordinates; from -100 to 200 on both axes
        // it covers the 40 x 32 context either way up.
        general->clipToRect(Rect(-100, -100, 300, 300));
        direct->drawImage(*image, c.rect);
        general->drawImage(*image, c.rect);
        int worst = 0;
        // Compares the whole buffer, including the pixels outside the drawn rectangle, which
        // neither path may touch.
        for (size_t i = 0; i < size_t(32) * direct->bytesPerRow(); ++i)
            worst = std::max(worst, std::abs(int(direct->data()[i]) - int(general->data()[i])));
        EXPECT_LE(worst, 1) << c.sourceWidth << "x" << c.sourceHeight;
    }
}

TEST(Bitmap, CroppingClipsToTheBoundsAndSharesPixels) {
    auto bitmap = redTopRow(10, 8);
    // Crop rectangles count from the top row downwards, unlike drawing coordinates, so this one
    // includes the red row.
    auto inside = bitmap->cropping(Rect(2, 0, 3, 2));
    ASSERT_TRUE(inside);
    EXPECT_EQ(inside->width(), 3);
    EXPECT_EQ(inside->height(), 2);
    EXPECT_EQ(inside->row(0)[0], 255);
    // Two pixels in, at 4 bytes each, on the first row: an offset of 8 into the parent's own
    // memory.
    EXPECT_EQ(inside->data(), bitmap->data() + 8) << "no copy";
    auto overhanging = bitmap->cropping(Rect(8, 6, 500, 500));
    ASSERT_TRUE(overhanging);
    EXPECT_EQ(overhanging->width(), 2);
    EXPECT_EQ(overhanging->height(), 2);
    // From 0.5 to 1.5 widens to 0 to 2, hence two pixels.
    auto fractional = bitmap->cropping(Rect(0.5, 0.5, 1, 1));
    EXPECT_EQ(fractional->width(), 2) << "made integral outwards";
    // Rectangles that only touch an edge share no pixel with the bitmap and give null, not an
    // empty bitmap.
    EXPECT_FALSE(bitmap->cropping(Rect(10, 0, 5, 5)));
    EXPECT_FALSE(bitmap->cropping(Rect(-5, -5, 5, 5)));
}
