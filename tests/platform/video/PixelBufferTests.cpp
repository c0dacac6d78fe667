// Pixel buffers: formats and padding, locking rules, caller memory, attachments.
#include "platform/video/PixelBuffer.h"
#include "platform/video/PixelBufferImage.h"
#include "platform/video/PixelBufferLock.h"

#include <gtest/gtest.h>

using namespace video;

// Follows a pixel buffer from creation through locking to release, and then into a bitmap.
// Creation reports a status and hands the buffer out through its last argument. Its memory can be
// reached only between a lock and an unlock with matching flags, where readers share and a writer
// excludes everyone else. PixelBufferLock and createImageFromPixelBuffer work on top of these
// locks, so they fail when a conflicting lock is held.
TEST(PixelBuffer, FormatsPlanesAndPaddedRows) {
    std::shared_ptr<PixelBuffer> argb, grey, planar;
    ASSERT_EQ(PixelBuffer::create(10, 3, kCVPixelFormatType_32ARGB, {}, argb), kCVReturnSuccess);
    // Rows are padded to a multiple of 64 bytes: 10 pixels of 4 bytes take 40 and get 64, and 65
    // one-byte pixels get 128. Code that walks the rows must step by bytesPerRow(), not by the
    // width.
    EXPECT_EQ(argb->bytesPerRow(), 64u);
    EXPECT_EQ(argb->planeCount(), 0u);
    ASSERT_EQ(PixelBuffer::create(65, 2, kCVPixelFormatType_OneComponent8, {}, grey), kCVReturnSuccess);
    EXPECT_EQ(grey->bytesPerRow(), 128u);
    ASSERT_EQ(PixelBuffer::create(5, 3, kCVPixelFormatType_420YpCbCr8BiPlanarVideoRange, {}, planar), kCVReturnSuccess);
    EXPECT_EQ(planar->planeCount(), 2u);
    // The second plane has half the size, rounded up: 5 by 3 becomes 3 by 2. Each of its samples
    // has two bytes, so a row needs at least 6.
    EXPECT_EQ(planar->widthOfPlane(1), 3);
    EXPECT_EQ(planar->heightOfPlane(1), 2);
    EXPECT_GE(planar->bytesPerRowOfPlane(1), 6u);
    EXPECT_EQ(kCVPixelFormatType_32BGRA, 0x42475241u);
    EXPECT_EQ(kCVPixelFormatType_OneComponent8, 0x4C303038u);

    std::shared_ptr<PixelBuffer> none;
    EXPECT_EQ(PixelBuffer::create(0, 3, kCVPixelFormatType_32ARGB, {}, none), kCVReturnInvalidSize);
    EXPECT_EQ(PixelBuffer::create(3, 3, 99, {}, none), kCVReturnInvalidPixelFormat);
    // Each side alone fits an int, but 2^20 by 2^20 pixels of 4 bytes would be 2^42 bytes. It is
    // refused as a size error.
    EXPECT_EQ(PixelBuffer::create(1 << 20, 1 << 20, kCVPixelFormatType_32ARGB, {}, none), kCVReturnInvalidSize);
    EXPECT_FALSE(none);
}

TEST(PixelBuffer, MemoryIsReachableOnlyWhileLockedAndWritingIsExclusive) {
    std::shared_ptr<PixelBuffer> buffer;
    EXPECT_EQ(PixelBuffer::create(4, 4, kCVPixelFormatType_32BGRA, {}, buffer), kCVReturnSuccess);
    EXPECT_EQ(buffer->baseAddress(), nullptr);
    ASSERT_EQ(buffer->lockBaseAddress(LockFlags::readOnly), kCVReturnSuccess);
    ASSERT_EQ(buffer->lockBaseAddress(LockFlags::readOnly), kCVReturnSuccess) << "readers share";
    EXPECT_NE(buffer->baseAddress(), nullptr);
    EXPECT_EQ(buffer->lockBaseAddress(LockFlags::none), kCVReturnError) << "no writer while reading";
    buffer->unlockBaseAddress(LockFlags::readOnly);
    // Read locks are counted: two locks need two unlocks, and a third unlock reports an error.
    buffer->unlockBaseAddress(LockFlags::readOnly);
    EXPECT_EQ(buffer->unlockBaseAddress(LockFlags::readOnly), kCVReturnError) << "unbalanced unlock";
    ASSERT_EQ(buffer->lockBaseAddress(LockFlags::none), kCVReturnSuccess);
    EXPECT_EQ(buffer->lockBaseAddress(LockFlags::readOnly), kCVReturnError) << "no reader while writing";
    EXPECT_EQ(buffer->unlockBaseAddress(LockFlags::readOnly), kCVReturnError) << "flags must match";
    // This succeeds because the mismatched unlock before it left the writer's lock in place.
    EXPECT_EQ(buffer->unlockBaseAddress(LockFlags::none), kCVReturnSuccess);
    EXPECT_FALSE(buffer->isLocked());
}

// The lock scope unlocks what it locked, with its flags, also when the block throws; a lock it
// did not get it leaves alone.
TEST(PixelBuffer, LockScopeReleasesOnEveryWayOut) {
    std::shared_ptr<PixelBuffer> buffer;
    EXPECT_EQ(PixelBuffer::create(4, 4, kCVPixelFormatType_32BGRA, {}, buffer), kCVReturnSuccess);
    // When the exception unwinds the block, writing is destroyed first and must not unlock, since
    // it never got the lock. Then reading gives up the one lock that was taken.
    EXPECT_THROW(
        {
            PixelBufferLock reading(*buffer, LockFlags::readOnly);
            EXPECT_TRUE(reading);
            PixelBufferLock writing(*buffer, LockFlags::none);
            EXPECT_FALSE(writing) << "no writer while reading";
            EXPECT_EQ(writing.status(), kCVReturnError);
            throw std::runtime_error("reading failed");
        },
        std::runtime_error);
    EXPECT_FALSE(buffer->isLocked());
    // A new writer gets in only if no reader is left, which confirms the release through the lock
    // itself.
    PixelBufferLock writing(*buffer, LockFlags::none);
    EXPECT_TRUE(writing) << "the readers' lock is gone";
}

TEST(PixelBuffer, CallerMemoryIsReleasedOnceWithTheBuffer) {
    std::vector<uint8_t> memory(4 * 3 * 2);
    // Kept outside the inner scope, because the release callback writes to it when the buffer is
    // destroyed at the closing brace.
    int releases = 0;
    {
        std::shared_ptr<PixelBuffer> buffer;
        // Three pixels of 4 bytes fill 12 bytes exactly. Memory from the caller keeps its own row
        // length and is not padded to 64.
        ASSERT_EQ(PixelBuffer::createWithBytes(
                      3, 2, kCVPixelFormatType_32ARGB, memory.data(), 12,
                      [&](void* base) { releases += base == memory.data(); }, {}, buffer),
                  kCVReturnSuccess);
        EXPECT_EQ(buffer->lockBaseAddress(LockFlags::readOnly), kCVReturnSuccess);
        // The same pointer comes back, so the buffer works on the caller's memory and not on a
        // copy. That memory has to stay valid until the release callback runs.
        EXPECT_EQ(buffer->baseAddress(), memory.data());
        buffer->unlockBaseAddress(LockFlags::readOnly);
        std::shared_ptr<PixelBuffer> refused;
        // This callback counts as well, so the final total of one also proves that a refused
        // creation does not release the memory. It stays with the caller.
        EXPECT_EQ(PixelBuffer::createWithBytes(
                      3, 2, kCVPixelFormatType_32ARGB, memory.data(), 11, [&](void*) { ++releases; }, {}, refused),
                  kCVReturnInvalidArgument)
            << "rows too short";
    }
    EXPECT_EQ(releases, 1);
}

TEST(PixelBuffer, AttachmentsPropagateByTheirMark) {
    std::shared_ptr<PixelBuffer> source, destination;
    EXPECT_EQ(PixelBuffer::create(2, 2, kCVPixelFormatType_32ARGB,
                                  {{"GammaLevel", 2.2}, {kCVPixelBufferMetalCompatibilityKey, true}}, source),
              kCVReturnSuccess);
    EXPECT_EQ(source->creationAttributes().size(), 2u);
    EXPECT_EQ(source->attachment("GammaLevel"), AttributeValue(2.2)) << "a non-buffer key is kept as an attachment";
    // The compatibility key describes the buffer itself: it is listed among the creation
    // attributes but is not an attachment.
    EXPECT_FALSE(source->attachment(kCVPixelBufferMetalCompatibilityKey));
    source->setAttachment("Local", "x", AttachmentMode::shouldNotPropagate);
    EXPECT_EQ(PixelBuffer::create(2, 2, kCVPixelFormatType_32ARGB, {}, destination), kCVReturnSuccess);
    // "GammaLevel" is copied and keeps its mode, so it would travel on from the destination too.
    // "Local" stays behind because of the mode it was set with.
    PixelBuffer::propagateAttachments(*source, *destination);
    AttachmentMode mode{};
    EXPECT_EQ(destination->attachment("GammaLevel", &mode), AttributeValue(2.2));
    EXPECT_EQ(mode, AttachmentMode::shouldPropagate);
    EXPECT_FALSE(destination->attachment("Local"));
    EXPECT_EQ(source->attachments(AttachmentMode::shouldNotPropagate).size(), 1u);
}

TEST(PixelBufferImage, EachFormatGivesItsBitmapLayout) {
    struct Case {
        OSType format;
        gfx::PixelLayout layout;
    };
    // The first three formats map to a layout of their own kind. The two-plane format has no
    // single-plane equivalent, so its image comes out as bgrx.
    for (Case c : {Case{kCVPixelFormatType_32ARGB, gfx::PixelLayout::xrgb()},
                   Case{kCVPixelFormatType_32BGRA, gfx::PixelLayout::bgra()},
                   Case{kCVPixelFormatType_OneComponent8, gfx::PixelLayout::gray()},
                   Case{kCVPixelFormatType_420YpCbCr8BiPlanarVideoRange, gfx::PixelLayout::bgrx()}}) {
        std::shared_ptr<PixelBuffer> buffer;
        ASSERT_EQ(PixelBuffer::create(5, 3, c.format, {}, buffer), kCVReturnSuccess);
        std::shared_ptr<const gfx::Bitmap> bitmap;
        ASSERT_EQ(createImageFromPixelBuffer(*buffer, bitmap), kCVReturnSuccess);
        EXPECT_EQ(bitmap->layout(), c.layout);
        EXPECT_EQ(bitmap->width(), 5);
        // Creating the image takes and releases its own lock, so the buffer is left as it was
        // found.
        EXPECT_FALSE(buffer->isLocked());
    }
    std::shared_ptr<PixelBuffer> argb;
    EXPECT_EQ(PixelBuffer::create(2, 1, kCVPixelFormatType_32ARGB, {}, argb), kCVReturnSuccess);
    EXPECT_EQ(argb->lockBaseAddress(LockFlags::none), kCVReturnSuccess);
    auto* p = static_cast<uint8_t*>(argb->baseAddress());
    uint8_t pixels[] = {0, 10, 20, 30, 0, 40, 50, 60};
    // The copy fills two pixels of 4 bytes and stays inside the first row, so the row padding does
    // not matter.
    std::copy(pixels, pixels + 8, p);
    std::shared_ptr<const gfx::Bitmap> bitmap;
    // Reading the pixels needs a read lock, which the writer's lock rules out. The image can be
    // made only after the unlock.
    EXPECT_EQ(createImageFromPixelBuffer(*argb, bitmap), kCVReturnError) << "being written";
    argb->unlockBaseAddress(LockFlags::none);
    ASSERT_EQ(createImageFromPixelBuffer(*argb, bitmap), kCVReturnSuccess);
    // Index 5 is 4 bytes for the first pixel plus 1 to skip the second pixel's unused byte.
    EXPECT_EQ(bitmap->row(0)[5], 40) << "X, R, G, B: the red of the second pixel";
}
