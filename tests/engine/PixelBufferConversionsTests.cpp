// Images into pixel buffers, buffer scaling, creation failures and deep copies.
#include "engine/PixelBufferConversions.h"

#include "platform/foundation/Console.h"
#include "platform/graphics/Bitmap.h"
#include "platform/ui/views/Image.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <vector>

namespace velmira {

using video::LockFlags;
using video::PixelBuffer;

namespace {

using Rgb = std::array<uint8_t, 3>;

// An opaque RGBA bitmap whose pixel (x, y) has the colour colourAt(x, y).
std::shared_ptr<const gfx::Bitmap> bitmapOf(int width, int height, const std::function<Rgb(int, int)>& colourAt) {
    // Widening each factor before multiplying keeps the byte count out of int arithmetic.
    std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            Rgb c = colourAt(x, y);
            uint8_t* p = &pixels[(size_t(y) * size_t(width) + size_t(x)) * 4];
            p[0] = c[0], p[1] = c[1], p[2] = c[2], p[3] = 255;
        }
    // The vector dies when this function returns, so the bitmap has to be made from a copy of the
    // bytes.
    return gfx::Bitmap::copy(width, height, gfx::PixelLayout::rgba(), pixels.data(), size_t(width) * 4);
}

// Reads pixel (x, y) of a 4-byte buffer as its four bytes in memory order.
std::array<uint8_t, 4> bytesAt(PixelBuffer& buffer, int x, int y) {
    // EXPECT rather than ASSERT, because a fatal gtest assertion returns without a value and does
    // not compile in a function that has a result.
    EXPECT_EQ(buffer.lockBaseAddress(LockFlags::readOnly), video::kCVReturnSuccess);
    // Rows are stepped by bytesPerRow, not width * 4, since a buffer may pad its rows.
    auto* p = static_cast<const uint8_t*>(buffer.baseAddress()) + size_t(y) * buffer.bytesPerRow() + size_t(x) * 4;
    // The bytes are taken out before unlocking, as the base address is only good while the lock is
    // held.
    std::array<uint8_t, 4> out{p[0], p[1], p[2], p[3]};
    buffer.unlockBaseAddress(LockFlags::readOnly);
    return out;
}

// Writes each pixel of a buffer with 4 bytes per pixel and leaves row padding untouched. The
// buffer must not be locked by anyone else. A failed lock ends this helper only; the calling test
// goes on.
void fill(PixelBuffer& buffer, const std::function<std::array<uint8_t, 4>(int, int)>& bytesAtPixel) {
    ASSERT_EQ(buffer.lockBaseAddress(LockFlags::none), video::kCVReturnSuccess);
    auto* base = static_cast<uint8_t*>(buffer.baseAddress());
    for (int y = 0; y < buffer.height(); ++y)
        for (int x = 0; x < buffer.width(); ++x) {
            auto b = bytesAtPixel(x, y);
            std::copy(b.begin(), b.end(), base + size_t(y) * buffer.bytesPerRow() + size_t(x) * 4);
        }
    buffer.unlockBaseAddress(LockFlags::none);
}

// The memory order of an opaque 32ARGB pixel, for comparison with bytesAt: red becomes {255, 255,
// 0, 0}.
std::array<uint8_t, 4> xrgb(Rgb c) { return {255, c[0], c[1], c[2]}; }

const Rgb red{255, 0, 0}, blue{0, 0, 255}, green{0, 255, 0};

} // namespace

// The rule under test: whatever the drawing's y direction, the buffer's first row is the image's top.
TEST(PixelBufferFromImage, NonSquareImageLandsTopRowFirstAsXRGB) {
    // Red marks the top row and green the right column below it; at (999, 0) red wins because y is
    // tested first. A vertical flip would move red to row 749, a mirror would move green to x = 0,
    // and the unequal sides expose swapped dimensions.
    auto image = ui::Image::make(bitmapOf(1000, 750, [](int x, int y) -> Rgb {
        return y == 0 ? red : x == 999 ? green : blue;
    }));
    auto buffer = pixelBuffer(*image);
    ASSERT_TRUE(buffer);
    EXPECT_EQ(buffer->width(), 1000);
    EXPECT_EQ(buffer->height(), 750);
    EXPECT_EQ(buffer->pixelFormatType(), video::kCVPixelFormatType_32ARGB);
    // 1000 pixels of 4 bytes need 4000; a larger stride is allowed because of padding.
    EXPECT_GE(buffer->bytesPerRow(), 4000u);
    EXPECT_EQ(bytesAt(*buffer, 0, 0), xrgb(red));
    EXPECT_EQ(bytesAt(*buffer, 500, 0), xrgb(red));
    EXPECT_EQ(bytesAt(*buffer, 500, 749), xrgb(blue));
    EXPECT_EQ(bytesAt(*buffer, 999, 749), xrgb(green)); // and left stays left
    EXPECT_FALSE(buffer->isLocked());
}

TEST(PixelBufferFromImage, SizeIsThePointSizeTruncated) {
    // 107 x 52 pixels at scale 10 is 10.7 x 5.2 points.
    auto fractional = ui::Image::make(bitmapOf(107, 52, [](int, int) { return red; }), 10);
    // Truncation gives 10 x 5, where rounding would give 11 x 5. Pixel (9, 4) is the last one, so
    // the drawing has to reach the far corner.
    auto buffer = pixelBuffer(*fractional);
    ASSERT_TRUE(buffer);
    EXPECT_EQ(buffer->width(), 10);
    EXPECT_EQ(buffer->height(), 5);
    EXPECT_EQ(bytesAt(*buffer, 9, 4), xrgb(red));

    // At scale 2 the 200 x 100 pixels are 100 x 50 points, and the buffer follows the points.
    auto retina = ui::Image::make(bitmapOf(200, 100, [](int, int) { return blue; }), 2);
    auto half = pixelBuffer(*retina);
    ASSERT_TRUE(half);
    EXPECT_EQ(half->width(), 100);
    EXPECT_EQ(half->height(), 50);

    auto tiny = ui::Image::make(bitmapOf(1, 1, [](int, int) { return blue; }), 2);
    EXPECT_FALSE(pixelBuffer(*tiny)) << "half a point truncates to an empty buffer";
}

TEST(PixelBufferFromImage, GreyAndBitmapVariants) {
    auto bitmap = bitmapOf(4, 3, [](int, int y) -> Rgb { return y == 0 ? Rgb{255, 255, 255} : Rgb{0, 0, 0}; });
    auto image = ui::Image::make(bitmap);
    // The image and the bitmap overloads must agree, so both results go through the same checks.
    // The braced list lives until the loop ends, which keeps the references valid.
    for (auto& grey : {pixelBufferGray(*image), pixelBufferGray(*bitmap)}) {
        ASSERT_TRUE(grey);
        EXPECT_EQ(grey->pixelFormatType(), video::kCVPixelFormatType_OneComponent8);
        ASSERT_EQ(grey->lockBaseAddress(LockFlags::readOnly), video::kCVReturnSuccess);
        auto* p = static_cast<const uint8_t*>(grey->baseAddress());
        EXPECT_EQ(p[0], 255);
        // Pixel (3, 2), the last of the 4 x 3 image, reached through the stride at one byte per
        // pixel. It is black while the first row is white, so a flipped result fails.
        EXPECT_EQ(p[2 * grey->bytesPerRow() + 3], 0);
        grey->unlockBaseAddress(LockFlags::readOnly);
    }
    auto fromBitmap = pixelBuffer(*bitmap);
    ASSERT_TRUE(fromBitmap);
    // White and black share the first byte 255 because both are opaque; only the three colour
    // bytes differ.
    EXPECT_EQ(bytesAt(*fromBitmap, 0, 0), (std::array<uint8_t, 4>{255, 255, 255, 255}));
    EXPECT_EQ(bytesAt(*fromBitmap, 0, 2), (std::array<uint8_t, 4>{255, 0, 0, 0}));
    // An explicit size replaces the bitmap's own and need not keep its proportions: 4 x 3 becomes
    // 8 x 9.
    auto stretched = pixelBuffer(*bitmap, 8, 9);
    ASSERT_TRUE(stretched);
    EXPECT_EQ(stretched->width(), 8);
    EXPECT_EQ(stretched->height(), 9);
}

// A new buffer's memory holds leftovers: transparent parts of the image must not show them.
TEST(PixelBufferFromImage, TransparentPartsComeOutBlackEveryTime) {
    std::vector<uint8_t> pixels(16 * 16 * 4, 0);
    // A step of 8 bytes is two pixels. Since the width of 16 is even, the pattern starts afresh on
    // each row, giving red columns at even x and transparent ones at odd x.
    for (size_t i = 0; i < pixels.size(); i += 8)
        pixels[i] = 255, pixels[i + 3] = 255; // every other pixel opaque red, the rest transparent
    auto bitmap = gfx::Bitmap::copy(16, 16, gfx::PixelLayout::rgba(), pixels.data(), 16 * 4);
    // Scale 1 makes the buffer 16 x 16 as well, so source and result pixels correspond one to one
    // and can be compared exactly.
    auto image = ui::Image::make(bitmap, 1);
    for (int run = 0; run < 3; ++run) {
        // Leftovers where the next buffer is likely to be made.
        auto dirty = createPixelBuffer(16, 16, video::kCVPixelFormatType_32ARGB);
        ASSERT_TRUE(dirty);
        // None of these bytes is zero, so a leftover that shows through cannot pass for black.
        fill(*dirty, [](int, int) { return std::array<uint8_t, 4>{0xAB, 0xCD, 0xEF, 0x12}; });
        // Dropping the last reference gives the memory back before the next buffer is made; a
        // buffer still held could not be reused. Reuse is likely but not certain, hence the
        // repeated runs.
        dirty.reset();

        auto buffer = pixelBuffer(*image);
        ASSERT_TRUE(buffer);
        auto grey = pixelBufferGray(*image);
        ASSERT_TRUE(grey);
        ASSERT_EQ(grey->lockBaseAddress(LockFlags::readOnly), video::kCVReturnSuccess);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                auto px = bytesAt(*buffer, x, y);
                const Rgb expected = x % 2 == 0 ? red : Rgb{0, 0, 0};
                // px[0] is left out of the comparison: the test is about the colour bytes that
                // show.
                ASSERT_EQ((Rgb{px[1], px[2], px[3]}), expected) << x << ", " << y << " in run " << run;
                const uint8_t level = static_cast<const uint8_t*>(
                    grey->baseAddress())[size_t(y) * grey->bytesPerRow() + size_t(x)];
                // The grey level of red depends on the conversion weights, so the test asks only
                // whether it is zero: nonzero at even x, zero at odd x.
                ASSERT_EQ(level == 0, x % 2 == 1) << x << ", " << y << " in run " << run;
            }
        grey->unlockBaseAddress(LockFlags::readOnly);
    }
}

TEST(CreatePixelBuffer, KeepsCompatibilityAttributesAndReportsFailures) {
    auto buffer = createPixelBuffer(256, 256, video::kCVPixelFormatType_32ARGB);
    ASSERT_TRUE(buffer);
    EXPECT_EQ(buffer->creationAttributes(), compatibilityAttributes());
    // Without a format argument the buffer is 32BGRA, not the 32ARGB that most calls in these
    // tests ask for.
    EXPECT_EQ(createPixelBuffer(3, 2)->pixelFormatType(), video::kCVPixelFormatType_32BGRA);

    // The capture collects what is printed from here on, so the two failures below can be matched
    // by line and order.
    foundation::Console::Capture console;
    EXPECT_FALSE(createPixelBuffer(0, 10, video::kCVPixelFormatType_32ARGB));
    EXPECT_FALSE(createPixelBuffer(10, 10, 12345));
    // The zero width gives -6681 and the unknown format -6680. Both calls also return nothing, so
    // a caller sees the failure without reading the console.
    EXPECT_EQ(console.lines(), (std::vector<std::string>{"Error: could not create pixel buffer -6681",
                                                         "Error: could not create pixel buffer -6680"}));
}

TEST(CreatePixelBufferWithBytes, RowsAreFourBytesPerPixelWhateverTheFormat) {
    auto grey = createPixelBufferWithBytes(10, 3, video::kCVPixelFormatType_OneComponent8);
    ASSERT_TRUE(grey);
    // A grey pixel needs one byte, yet the row is 10 * 4 = 40 bytes, and three rows make 120. Code
    // that walks such a buffer must use bytesPerRow.
    EXPECT_EQ(grey->bytesPerRow(), 40u);
    EXPECT_EQ(grey->dataSize(), 120u);

    foundation::Console::Capture console;
    // A format with two planes does not fit a single block of rows and is refused. This message
    // carries no error code, unlike the one from createPixelBuffer.
    EXPECT_FALSE(createPixelBufferWithBytes(10, 3, video::kCVPixelFormatType_420YpCbCr8BiPlanarVideoRange));
    EXPECT_EQ(console.text(), "Error: could not create new pixel buffer");
}

TEST(ResizePixelBuffer, WholeSourceFillsTheDestinationAndACropUsesOnlyItsPart) {
    auto source = createPixelBuffer(512, 512, video::kCVPixelFormatType_32ARGB);
    // The colours meet at x = 256, the middle of the source, which lands at x = 128 once the width
    // is halved.
    fill(*source, [](int x, int) { return x < 256 ? xrgb(red) : xrgb(blue); });

    auto destination = createPixelBuffer(256, 256, video::kCVPixelFormatType_32ARGB);
    // A marker pattern: its first byte is 1 while scaled pixels have 255 there, so a pixel that
    // was never written can be told apart.
    fill(*destination, [](int, int) { return std::array<uint8_t, 4>{1, 2, 3, 4}; });
    resizePixelBuffer(*source, *destination, 0, 0, 512, 512, 256, 256);
    // Columns 0 and 255 lie far from the seam, where interpolation may blend the two colours.
    for (int y : {0, 100, 255}) {
        EXPECT_EQ(bytesAt(*destination, 0, y), xrgb(red));
        EXPECT_EQ(bytesAt(*destination, 255, y), xrgb(blue));
    }
    // One lock around the whole scan, instead of a bytesAt call for each of the 65536 pixels.
    ASSERT_EQ(destination->lockBaseAddress(LockFlags::readOnly), video::kCVReturnSuccess);
    auto* base = static_cast<const uint8_t*>(destination->baseAddress());
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            ASSERT_EQ(base[size_t(y) * destination->bytesPerRow() + size_t(x) * 4], 255)
                << "unwritten at " << x << "," << y;
    destination->unlockBaseAddress(LockFlags::readOnly);

    // The right half only: every pixel comes out blue.
    resizePixelBuffer(*source, *destination, 256, 0, 256, 512, 256, 256);
    for (auto [x, y] : {std::pair{0, 0}, {128, 128}, {255, 255}})
        EXPECT_EQ(bytesAt(*destination, x, y), xrgb(blue));
    EXPECT_FALSE(source->isLocked());
    EXPECT_FALSE(destination->isLocked());
}

TEST(ResizePixelBuffer, WritesOnlyTheScaledTopLeftCorner) {
    auto source = createPixelBuffer(8, 8, video::kCVPixelFormatType_32BGRA);
    fill(*source, [](int, int) { return std::array<uint8_t, 4>{9, 9, 9, 9}; });
    auto destination = createPixelBuffer(16, 16, video::kCVPixelFormatType_32BGRA);
    fill(*destination, [](int, int) { return std::array<uint8_t, 4>{0, 0, 0, 0}; });
    // This overload takes only a target size and scales the whole source into it. (3, 2) is the
    // last pixel inside the 4 x 3 area; (4, 2) and (3, 3) lie one step outside on either axis and
    // keep their zeros.
    resizePixelBuffer(*source, *destination, 4, 3);
    EXPECT_EQ(bytesAt(*destination, 3, 2), (std::array<uint8_t, 4>{9, 9, 9, 9}));
    EXPECT_EQ(bytesAt(*destination, 4, 2), (std::array<uint8_t, 4>{0, 0, 0, 0}));
    EXPECT_EQ(bytesAt(*destination, 3, 3), (std::array<uint8_t, 4>{0, 0, 0, 0}));
}

TEST(ResizePixelBuffer, LockAndAddressFailuresPrintTheirLineAndReleaseEveryLock) {
    auto source = createPixelBuffer(8, 8, video::kCVPixelFormatType_32ARGB);
    auto destination = createPixelBuffer(4, 4, video::kCVPixelFormatType_32ARGB);
    {
        // Someone is reading the destination: it cannot be locked for writing.
        ASSERT_EQ(destination->lockBaseAddress(LockFlags::readOnly), video::kCVReturnSuccess);
        foundation::Console::Capture console;
        // The source can be locked and the destination cannot, so this is the path where one lock
        // has already been taken and must be given back.
        resizePixelBuffer(*source, *destination, 0, 0, 8, 8, 4, 4);
        EXPECT_EQ(console.text(), "Error: could not lock destination pixel buffer");
        destination->unlockBaseAddress(LockFlags::readOnly);
        EXPECT_FALSE(source->isLocked()) << "the source must be unlocked afterwards";
        // Both a check and a setup: a read lock left on the source would make this write lock
        // fail, and the lock stays held on purpose so that the next block finds the source being
        // written.
        EXPECT_EQ(source->lockBaseAddress(LockFlags::none), video::kCVReturnSuccess);
    }
    {
        // And now someone is writing the source.
        foundation::Console::Capture console;
        resizePixelBuffer(*source, *destination, 0, 0, 8, 8, 4, 4);
        EXPECT_EQ(console.text(), "Error: could not lock source pixel buffer");
        // Ends the write lock taken in the block before; the self-scaling case needs the source
        // unlocked.
        source->unlockBaseAddress(LockFlags::none);
        EXPECT_FALSE(destination->isLocked());
    }
    {
        foundation::Console::Capture console;
        // With one buffer in both roles, the read lock taken for the source blocks the write lock
        // for the destination, so the message names the destination.
        resizePixelBuffer(*source, *source, 0, 0, 8, 8, 4, 4);
        EXPECT_EQ(console.text(), "Error: could not lock destination pixel buffer") << "no scaling into itself";
    }
    {
        std::shared_ptr<PixelBuffer> planar;
        // Made directly, because the test needs a buffer with two planes. It locks normally but
        // yields no single base address, so the failure comes after locking and both buffers have
        // to be released.
        ASSERT_EQ(PixelBuffer::create(8, 8, video::kCVPixelFormatType_420YpCbCr8BiPlanarVideoRange, {}, planar),
                  video::kCVReturnSuccess);
        foundation::Console::Capture console;
        resizePixelBuffer(*planar, *destination, 0, 0, 8, 8, 4, 4);
        EXPECT_EQ(console.text(), "Error: could not get pixel buffer base address");
        EXPECT_FALSE(planar->isLocked());
        EXPECT_FALSE(destination->isLocked());
    }
}

TEST(ResizePixelBuffer, RegionsOutsideTheBuffersAreRefusedAsScalingErrors) {
    auto source = createPixelBuffer(8, 8, video::kCVPixelFormatType_32ARGB);
    auto destination = createPixelBuffer(4, 4, video::kCVPixelFormatType_32ARGB);
    auto grey = createPixelBuffer(4, 4, video::kCVPixelFormatType_OneComponent8);
    foundation::Console::Capture console;
    // Columns 4 to 4 + 8 = 12 are asked of a source that is 8 wide.
    resizePixelBuffer(*source, *destination, 4, 0, 8, 8, 4, 4); // crop past the right edge
    resizePixelBuffer(*source, *destination, 0, 0, 8, 8, 5, 4); // more than the destination holds
    resizePixelBuffer(*source, *grey, 0, 0, 8, 8, 4, 4);        // one byte per pixel
    // A bad source region has its own code, -21766. A destination that is too small and one with
    // the wrong pixel size share -21773.
    EXPECT_EQ(console.lines(), (std::vector<std::string>{"Error: -21766", "Error: -21773", "Error: -21773"}));
    EXPECT_FALSE(source->isLocked());
}

TEST(ResizePixelBuffer, IntoANewBufferCarriesPropagatingAttachmentsAndFailsWhole) {
    auto source = createPixelBuffer(8, 6, video::kCVPixelFormatType_32BGRA);
    fill(*source, [](int, int) { return std::array<uint8_t, 4>{10, 20, 30, 255}; });
    // The two attachments differ in mode, which decides what the new buffer receives: the first
    // must arrive and the second must not.
    source->setAttachment("ColorPrimaries", "ITU_R_709_2", video::AttachmentMode::shouldPropagate);
    source->setAttachment("Private", true, video::AttachmentMode::shouldNotPropagate);
    // No format is passed: the new buffer takes the source's, here 32BGRA.
    auto scaled = resizePixelBuffer(*source, 4, 3);
    ASSERT_TRUE(scaled);
    EXPECT_EQ(scaled->pixelFormatType(), video::kCVPixelFormatType_32BGRA);
    EXPECT_EQ(scaled->width(), 4);
    // The source has one colour throughout, so scaling cannot change the values and an exact
    // comparison is possible.
    EXPECT_EQ(bytesAt(*scaled, 3, 2), (std::array<uint8_t, 4>{10, 20, 30, 255}));
    EXPECT_EQ(scaled->attachment("ColorPrimaries"), video::AttributeValue("ITU_R_709_2"));
    EXPECT_FALSE(scaled->attachment("Private"));

    // The crop starts at (2, 2) and is 4 x 4, so it ends at row 6, exactly the bottom edge of the
    // 8 x 6 source. Touching the edge is allowed.
    auto cropped = resizePixelBuffer(*source, 2, 2, 4, 4, 2, 2);
    ASSERT_TRUE(cropped);
    EXPECT_EQ(cropped->height(), 2);

    // A scaling that fails gives no buffer of unwritten pixels, only its line.
    foundation::Console::Capture console;
    EXPECT_FALSE(resizePixelBuffer(*source, 6, 0, 4, 4, 2, 2)); // crop past the right edge
    // A held write lock keeps the scaler from reading the source, so this call fails at locking
    // and not at scaling.
    ASSERT_EQ(source->lockBaseAddress(LockFlags::none), video::kCVReturnSuccess);
    EXPECT_FALSE(resizePixelBuffer(*source, 4, 3));
    source->unlockBaseAddress(LockFlags::none);
    EXPECT_EQ(console.lines(),
              (std::vector<std::string>{"Error: -21766", "Error: could not lock source pixel buffer"}));
}

TEST(DeepCopy, SamePixelsWithPropagatingAttachmentsUnderTheGivenAttributes) {
    auto source = createPixelBufferWithBytes(5, 3, video::kCVPixelFormatType_32ARGB); // rows of 20 bytes
    // x and y are stored in the pixel, so a shifted row or column shows up as a mismatch.
    fill(*source, [](int x, int y) { return std::array<uint8_t, 4>{255, uint8_t(x), uint8_t(y), 7}; });
    source->setAttachment("ColorPrimaries", "P3", video::AttachmentMode::shouldPropagate);
    // Set to false on purpose: the same key is among the attributes deepCopy applies by default,
    // so the test can see which of the two values wins.
    source->setAttachment(video::kCVPixelBufferMetalCompatibilityKey, false, video::AttachmentMode::shouldPropagate);
    source->setAttachment("Private", 1, video::AttachmentMode::shouldNotPropagate);

    auto copy = deepCopy(*source);
    ASSERT_TRUE(copy);
    // Checks the premise of the test. With equal strides, one block copy of the whole memory would
    // pass too; with different ones, pixels match only if rows are copied one by one.
    EXPECT_NE(copy->bytesPerRow(), source->bytesPerRow()) << "the rows differ in padding; pixels must still match";
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(bytesAt(*copy, x, y), bytesAt(*source, x, y));
    EXPECT_EQ(copy->attachment("ColorPrimaries"), video::AttributeValue("P3"));
    EXPECT_FALSE(copy->attachment("Private"));
    // The given attributes win over an attachment of the same key.
    EXPECT_EQ(copy->creationAttributes().at(video::kCVPixelBufferMetalCompatibilityKey), video::AttributeValue(true));
    EXPECT_TRUE(copy->creationAttributes().count(video::kCVPixelBufferIOSurfacePropertiesKey));
    EXPECT_FALSE(source->isLocked());
    EXPECT_FALSE(copy->isLocked());
}

TEST(DeepCopy, CopiesEveryPlaneAndGivesNothingWhenTheSourceIsBeingWritten) {
    std::shared_ptr<PixelBuffer> planar;
    ASSERT_EQ(PixelBuffer::create(6, 4, video::kCVPixelFormatType_420YpCbCr8BiPlanarVideoRange, {}, planar),
              video::kCVReturnSuccess);
    ASSERT_EQ(planar->lockBaseAddress(LockFlags::none), video::kCVReturnSuccess);
    // Each plane has its own base, height and stride. The pattern depends on plane, row and
    // column: plane 1, row 1, byte 8 holds 100 + 10 + 8 % 7 = 111, so mixed-up planes or rows are
    // noticed.
    for (size_t p = 0; p < 2; ++p) {
        auto* base = static_cast<uint8_t*>(planar->baseAddressOfPlane(p));
        for (int y = 0; y < planar->heightOfPlane(p); ++y)
            for (size_t i = 0; i < planar->bytesPerRowOfPlane(p); ++i)
                base[size_t(y) * planar->bytesPerRowOfPlane(p) + i] = uint8_t(p * 100 + size_t(y) * 10 + i % 7);
    }
    // Called before the unlock below on purpose, while the write lock still stands.
    EXPECT_FALSE(deepCopy(*planar)) << "a source locked for writing cannot be read";
    planar->unlockBaseAddress(LockFlags::none);

    // The explicit empty attributes replace the defaults; the copy has to work without them.
    auto copy = deepCopy(*planar, {});
    ASSERT_TRUE(copy);
    ASSERT_EQ(copy->planeCount(), 2u);
    // Two read locks are held together so that the planes can be compared in place.
    EXPECT_EQ(planar->lockBaseAddress(LockFlags::readOnly), video::kCVReturnSuccess);
    EXPECT_EQ(copy->lockBaseAddress(LockFlags::readOnly), video::kCVReturnSuccess);
    for (size_t p = 0; p < 2; ++p) {
        auto* a = static_cast<const uint8_t*>(planar->baseAddressOfPlane(p));
        auto* b = static_cast<const uint8_t*>(copy->baseAddressOfPlane(p));
        // Each side steps by its own stride, because source and copy need not pad their rows
        // alike.
        for (int y = 0; y < planar->heightOfPlane(p); ++y)
            EXPECT_EQ(0, std::memcmp(a + size_t(y) * planar->bytesPerRowOfPlane(p),
                                     b + size_t(y) * copy->bytesPerRowOfPlane(p), planar->bytesPerRowOfPlane(p)));
    }
    copy->unlockBaseAddress(LockFlags::readOnly);
    planar->unlockBaseAddress(LockFlags::readOnly);
}

} // namespace velmira
