/*
 * Draws images and bitmaps into new pixel buffers, and creates, scales and copies such buffers.
 * The drawing functions choose a pixel format with a matching colour space and alpha layout, then
 * share drawIntoNewBuffer, which differs only in the callback it is given. Pixel memory is touched
 * only under a lock, taken before the base address is read and held until the function doing the
 * work returns. The inner functions return an EngineResult with the reason for a failure, which
 * the outer ones reduce to an empty pointer or, for scaling into a given buffer, drop.
 */
#include "engine/PixelBufferConversions.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/EngineError.h"
#include "platform/graphics/BitmapContext.h"
#include "platform/ui/views/ImageCanvas.h"
#include "platform/video/BufferOperations.h"
#include "platform/video/PixelBufferLock.h"

namespace velmira {

using video::LockFlags;
using video::PixelBuffer;

// Used for the buffers that drawIntoNewBuffer puts a bitmap context over.
video::Attributes bitmapAttributes() {
    return {{video::kCVPixelBufferCGImageCompatibilityKey, true},
            {video::kCVPixelBufferCGBitmapContextCompatibilityKey, true}};
}

// Used for buffers from createPixelBuffer and as the default for deepCopy. The surface keys sit in
// a dictionary of their own under the IOSurface properties key, whose presence asks for a buffer
// backed by an IOSurface.
video::Attributes compatibilityAttributes() {
    video::Attributes surface = {{video::kCVPixelBufferIOSurfaceOpenGLESTextureCompatibilityKey, true},
                                 {video::kCVPixelBufferIOSurfaceOpenGLESFBOCompatibilityKey, true},
                                 {video::kCVPixelBufferIOSurfaceCoreAnimationCompatibilityKey, true}};
    return {{video::kCVPixelBufferMetalCompatibilityKey, true},
            {video::kCVPixelBufferOpenGLCompatibilityKey, true},
            {video::kCVPixelBufferIOSurfacePropertiesKey, video::AttributeValue(surface)}};
}

namespace {

using BufferResult = EngineResult<std::shared_ptr<PixelBuffer>>;

// Creates a buffer, locks it for writing and hands a bitmap context over its memory to `draw`.
template <typename Draw>
BufferResult drawIntoNewBuffer(int width, int height, video::OSType format, gfx::ColorSpace colorSpace,
                               gfx::AlphaInfo alphaInfo, Draw draw) {
    // The format, colour space and alpha layout must describe the same pixels, because the context
    // writes straight into the buffer's memory with no conversion afterwards.
    std::shared_ptr<PixelBuffer> buffer;
    const video::CVReturn status = PixelBuffer::create(width, height, format, bitmapAttributes(), buffer);
    if (status != video::kCVReturnSuccess || !buffer)
        return EngineError("could not create a buffer: status " + std::to_string(status));
    // The base address is valid only while the buffer is locked, so the lock precedes the clearing
    // and the context. The context is declared later and is therefore released before the lock.
    video::PixelBufferLock lock(*buffer, LockFlags::none);
    if (!lock)
        return EngineError("could not lock the new buffer");
    // A new buffer holds whatever its memory held before: cleared, transparent parts of the
    // image come out black instead of as leftovers that change from run to run.
    std::memset(buffer->baseAddress(), 0, buffer->bytesPerRow() * size_t(height));
    // The row length comes from the buffer, which may pad its rows. Computing it from the width
    // would slant the picture whenever there is padding.
    auto context = gfx::BitmapContext::make(buffer->baseAddress(), width, height, 8, buffer->bytesPerRow(), colorSpace,
                                            alphaInfo);
    if (!context)
        return EngineError("no bitmap context over the new buffer");
    draw(*context);
    return buffer;
}

// Drops the fraction, so 99.9 points become 99. Negative sizes, NaN and sizes from 1e9 up become
// 0, because converting such values to int could be undefined.
int truncated(double points) { return points >= 0 && points < 1e9 ? int(points) : 0; }

} // namespace

std::shared_ptr<PixelBuffer> makePixelBuffer(const ui::Image& image, int width, int height, video::OSType format,
                                             gfx::ColorSpace colorSpace, gfx::AlphaInfo alphaInfo) {
    return orNothing(drawIntoNewBuffer(width, height, format, colorSpace, alphaInfo, [&](gfx::BitmapContext& context) {
        // UI images draw into the current canvas context, so this one is made current for the
        // length of the callback. The shared pointer has an empty deleter because
        // drawIntoNewBuffer owns the context.
        const ui::ImageCanvas::ContextScope current(
            std::shared_ptr<gfx::BitmapContext>(&context, [](gfx::BitmapContext*) {}));
        // The image draws top-down: flip so that its top row lands in the buffer's first row.
        context.translateBy(0, height);
        // Together with the translation this maps y to height - y: for a height of 100, 0 goes to
        // 100 and 100 to 0. The translation has to come first; after the flip it would move the
        // picture out of the buffer, sending 0 to -100.
        context.scaleBy(1, -1);
        image.draw(gfx::Rect(0, 0, width, height));
    }));
}

// The size is in points, so an image with a scale of 2 gives a buffer with half its pixel width
// and height.
std::shared_ptr<PixelBuffer> pixelBuffer(const ui::Image& image) {
    gfx::Size size = image.size();
    return pixelBuffer(image, truncated(size.width), truncated(size.height));
}

// Four bytes per pixel with the first one skipped: the format puts alpha first, and the context
// leaves that byte without meaning.
std::shared_ptr<PixelBuffer> pixelBuffer(const ui::Image& image, int width, int height) {
    return makePixelBuffer(image, width, height, video::kCVPixelFormatType_32ARGB, gfx::ColorSpace::deviceRGB,
                           gfx::kCGImageAlphaNoneSkipFirst);
}

std::shared_ptr<PixelBuffer> pixelBufferGray(const ui::Image& image) {
    gfx::Size size = image.size();
    return pixelBufferGray(image, truncated(size.width), truncated(size.height));
}

// One byte per pixel, with a grey colour space and no alpha to match.
std::shared_ptr<PixelBuffer> pixelBufferGray(const ui::Image& image, int width, int height) {
    return makePixelBuffer(image, width, height, video::kCVPixelFormatType_OneComponent8, gfx::ColorSpace::deviceGray,
                           gfx::kCGImageAlphaNone);
}

std::shared_ptr<PixelBuffer> makePixelBuffer(const gfx::Bitmap& bitmap, int width, int height, video::OSType format,
                                             gfx::ColorSpace colorSpace, gfx::AlphaInfo alphaInfo) {
    return orNothing(drawIntoNewBuffer(width, height, format, colorSpace, alphaInfo, [&](gfx::BitmapContext& context) {
        // The graphics library's own drawing already puts the top row first.
        context.drawImage(bitmap, gfx::Rect(0, 0, width, height));
    }));
}

// A bitmap's size is already in pixels, so no rounding is needed here.
std::shared_ptr<PixelBuffer> pixelBuffer(const gfx::Bitmap& bitmap) {
    return pixelBuffer(bitmap, bitmap.width(), bitmap.height());
}

std::shared_ptr<PixelBuffer> pixelBuffer(const gfx::Bitmap& bitmap, int width, int height) {
    return makePixelBuffer(bitmap, width, height, video::kCVPixelFormatType_32ARGB, gfx::ColorSpace::deviceRGB,
                           gfx::kCGImageAlphaNoneSkipFirst);
}

std::shared_ptr<PixelBuffer> pixelBufferGray(const gfx::Bitmap& bitmap) {
    return pixelBufferGray(bitmap, bitmap.width(), bitmap.height());
}

std::shared_ptr<PixelBuffer> pixelBufferGray(const gfx::Bitmap& bitmap, int width, int height) {
    return makePixelBuffer(bitmap, width, height, video::kCVPixelFormatType_OneComponent8, gfx::ColorSpace::deviceGray,
                           gfx::kCGImageAlphaNone);
}

namespace {

// The pixels are not cleared here, unlike in drawIntoNewBuffer; the caller has to write them
// before reading.
BufferResult tryCreatePixelBuffer(int width, int height, video::OSType pixelFormat) {
    std::shared_ptr<PixelBuffer> buffer;
    video::CVReturn status = PixelBuffer::create(width, height, pixelFormat, compatibilityAttributes(), buffer);
    if (status != video::kCVReturnSuccess)
        return EngineError::printed("Error: could not create pixel buffer " + std::to_string(status));
    return buffer;
}

// Rows are sized for four bytes per pixel with no padding, so the format must not need more. A 640
// x 480 buffer gets rows of 2560 bytes and 1228800 bytes in all, left uninitialised.
BufferResult tryCreatePixelBufferWithBytes(int width, int height, video::OSType pixelFormat) {
    size_t rowBytes = width > 0 ? 4 * size_t(width) : 0;
    void* memory = nullptr;
    // For a size without area nothing is allocated, and the decision is left to the creation call,
    // which then gets a null pointer.
    if (width > 0 && height > 0) {
        memory = std::malloc(size_t(height) * rowBytes);
        if (!memory)
            return EngineError::printed("Error: out of memory");
    }
    std::shared_ptr<PixelBuffer> buffer;
    // On success the memory belongs to the buffer, whose release callback frees it.
    video::CVReturn status = PixelBuffer::createWithBytes(
        width, height, pixelFormat, memory, rowBytes, [](void* base) { std::free(base); }, {}, buffer);
    if (status != video::kCVReturnSuccess) {
        // The buffer did not take the memory over, so it is freed here; for a null pointer this
        // does nothing.
        std::free(memory);
        return EngineError::printed("Error: could not create new pixel buffer");
    }
    return buffer;
}

// Scales the crop rectangle of the source into the top left scaleWidth x scaleHeight pixels of the
// destination. Destination pixels outside that region keep their contents.
EngineResult<Done> tryResizePixelBuffer(PixelBuffer& source, PixelBuffer& destination, int cropX, int cropY,
                                        int cropWidth, int cropHeight, int scaleWidth, int scaleHeight) {
    video::PixelBufferLock sourceLock(source, LockFlags::readOnly);
    if (!sourceLock)
        return EngineError::printed("Error: could not lock source pixel buffer");
    video::PixelBufferLock destinationLock(destination, LockFlags::none);
    if (!destinationLock)
        return EngineError::printed("Error: could not lock destination pixel buffer");
    auto* sourceBase = static_cast<uint8_t*>(source.baseAddress());
    auto* destinationBase = static_cast<uint8_t*>(destination.baseAddress());
    if (!sourceBase || !destinationBase)
        return EngineError::printed("Error: could not get pixel buffer base address");
    // The regions must lie inside their buffers: a caller's slip must not read or write past them.
    video::ImageError error = video::kvImageNoError;
    // The scaler and the crop offset below both assume four bytes per pixel. Scaling does not
    // reorder channels, so the two buffers should use the same channel order.
    bool fourBytes = PixelBuffer::bytesPerPixel(source.pixelFormatType()) == 4
                  && PixelBuffer::bytesPerPixel(destination.pixelFormatType()) == 4;
    // The crop limits are written as subtractions because cropX + cropWidth could overflow for
    // large arguments. Negative crop sizes are ruled out first. In a source 1920 wide, a crop 1080
    // wide may start at 840 at most.
    if (!fourBytes || cropWidth < 0 || cropHeight < 0 || scaleWidth < 0 || scaleHeight < 0
        || scaleWidth > destination.width() || scaleHeight > destination.height())
        error = video::kvImageInvalidParameter;
    else if (cropX < 0 || cropY < 0 || cropX > source.width() - cropWidth || cropY > source.height() - cropHeight)
        error = video::kvImageRoiLargerThanInputBuffer;
    if (error == video::kvImageNoError) {
        // Cropping needs no copy: the view starts at the crop's first pixel and keeps the full row
        // length. With rows of 7680 bytes, a crop at x = 10, y = 2 starts at byte 2 x 7680 + 10 x
        // 4 = 15400. The height comes before the width in these buffers.
        video::ImageBuffer from{sourceBase + size_t(cropY) * source.bytesPerRow() + size_t(cropX) * 4,
                                size_t(cropHeight), size_t(cropWidth), source.bytesPerRow()};
        video::ImageBuffer to{destinationBase, size_t(scaleHeight), size_t(scaleWidth), destination.bytesPerRow()};
        // With no temporary buffer passed in, vImage allocates its own working memory when it
        // needs some.
        error = video::scaleARGB8888(from, to, nullptr, video::kvImageNoFlags);
    }
    // Failed checks and scaler errors meet here, so both are reported as a vImage error code.
    if (error != video::kvImageNoError)
        return EngineError::printed("Error: " + std::to_string(error));
    return Done{};
}

} // namespace

std::shared_ptr<PixelBuffer> createPixelBuffer(int width, int height, video::OSType pixelFormat) {
    return orNothing(tryCreatePixelBuffer(width, height, pixelFormat));
}

std::shared_ptr<PixelBuffer> createPixelBuffer(int width, int height) {
    return createPixelBuffer(width, height, video::kCVPixelFormatType_32BGRA);
}

std::shared_ptr<PixelBuffer> createPixelBufferWithBytes(int width, int height, video::OSType pixelFormat) {
    return orNothing(tryCreatePixelBufferWithBytes(width, height, pixelFormat));
}

void resizePixelBuffer(PixelBuffer& source, PixelBuffer& destination, int cropX, int cropY, int cropWidth,
                       int cropHeight, int scaleWidth, int scaleHeight) {
    // The result is dropped, so a caller learns of a failure only through the printed message.
    orNothing(tryResizePixelBuffer(source, destination, cropX, cropY, cropWidth, cropHeight, scaleWidth, scaleHeight));
}

void resizePixelBuffer(PixelBuffer& source, PixelBuffer& destination, int width, int height) {
    resizePixelBuffer(source, destination, 0, 0, source.width(), source.height(), width, height);
}

namespace {

BufferResult tryResizeIntoNewBuffer(PixelBuffer& source, int cropX, int cropY, int cropWidth, int cropHeight,
                                    int scaleWidth, int scaleHeight) {
    // Taking the source's format keeps the channel order, which the scaler does not change.
    auto destination = tryCreatePixelBuffer(scaleWidth, scaleHeight, source.pixelFormatType());
    if (!destination.ok())
        return destination;
    PixelBuffer::propagateAttachments(source, *destination.value());
    // A buffer whose pixels the scaling never wrote is no result.
    auto resized = tryResizePixelBuffer(source, *destination.value(), cropX, cropY, cropWidth, cropHeight, scaleWidth,
                                        scaleHeight);
    // Only the error is passed on; the new buffer is released with the local result.
    if (!resized.ok())
        return resized.error();
    return destination;
}

} // namespace

std::shared_ptr<PixelBuffer> resizePixelBuffer(PixelBuffer& source, int cropX, int cropY, int cropWidth, int cropHeight,
                                               int scaleWidth, int scaleHeight) {
    return orNothing(tryResizeIntoNewBuffer(source, cropX, cropY, cropWidth, cropHeight, scaleWidth, scaleHeight));
}

std::shared_ptr<PixelBuffer> resizePixelBuffer(PixelBuffer& source, int width, int height) {
    return resizePixelBuffer(source, 0, 0, source.width(), source.height(), width, height);
}

std::shared_ptr<PixelBuffer> deepCopy(PixelBuffer& source) { return deepCopy(source, compatibilityAttributes()); }

namespace {

// Copies the pixels into separate memory, so later writes to the source do not show in the copy.
BufferResult tryDeepCopy(PixelBuffer& source, const video::Attributes& attributes) {
    video::PixelBufferLock sourceLock(source, LockFlags::readOnly);
    if (!sourceLock)
        return EngineError("could not lock the source");
    // The source's propagating attachments go in first, so an entry in attributes replaces one
    // with the same key.
    video::Attributes merged = source.attachments(video::AttachmentMode::shouldPropagate);
    for (auto& [key, value] : attributes)
        merged[key] = value;
    std::shared_ptr<PixelBuffer> copy;
    const video::CVReturn status = PixelBuffer::create(source.width(), source.height(), source.pixelFormatType(),
                                                       merged, copy);
    if (status != video::kCVReturnSuccess || !copy)
        return EngineError("could not create the copy: status " + std::to_string(status));
    video::PixelBufferLock copyLock(*copy, LockFlags::none);
    if (!copyLock)
        return EngineError("could not lock the copy");
    // Copies row by row because the two buffers may pad their rows differently, and one block copy
    // would then shift every row after the first. With rows of 5120 and 5184 bytes, 5120 are
    // copied per row, which stays inside both.
    auto copyRows = [](const uint8_t* from, size_t fromRowBytes, uint8_t* to, size_t toRowBytes, int rows) {
        size_t length = std::min(fromRowBytes, toRowBytes);
        for (int y = 0; y < rows; ++y)
            std::memcpy(to + size_t(y) * toRowBytes, from + size_t(y) * fromRowBytes, length);
    };
    // Planar formats keep separate memory per plane, with its own row length and height. In a
    // 4:2:0 buffer, for instance, the chroma plane has half the rows of the luma plane.
    if (source.planeCount() > 0) {
        for (size_t plane = 0; plane < source.planeCount(); ++plane) {
            auto* from = static_cast<const uint8_t*>(source.baseAddressOfPlane(plane));
            auto* to = static_cast<uint8_t*>(copy->baseAddressOfPlane(plane));
            // A plane without an address on either side is skipped, and the copy is still
            // returned.
            if (from && to)
                copyRows(from, source.bytesPerRowOfPlane(plane), to, copy->bytesPerRowOfPlane(plane),
                         source.heightOfPlane(plane));
        }
    } else {
        auto* from = static_cast<const uint8_t*>(source.baseAddress());
        auto* to = static_cast<uint8_t*>(copy->baseAddress());
        if (from && to)
            copyRows(from, source.bytesPerRow(), to, copy->bytesPerRow(), source.height());
    }
    return copy;
}

} // namespace

std::shared_ptr<PixelBuffer> deepCopy(PixelBuffer& source, const video::Attributes& attributes) {
    return orNothing(tryDeepCopy(source, attributes));
}

} // namespace velmira
