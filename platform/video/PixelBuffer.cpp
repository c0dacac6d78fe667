/*
 * Builds pixel buffers over their own or the caller's memory and controls access to that memory.
 * Creation checks size and format, lays out the planes, and hands the buffer out only once it is
 * complete, so a failed call leaves the caller's pointer empty. Pixel addresses are given out only
 * while a lock is held. One mutex guards both the lock counts and the attachments, but it is held
 * just for the length of each call; the pixels themselves are protected by the lock counts.
 */
#include "platform/video/PixelBuffer.h"

#include <cstdlib>
#include <new>

#include <sys/mman.h>
#include <set>

namespace video {

namespace {

constexpr size_t rowAlignment = 64;
// Larger buffers are refused before any allocation.
constexpr int maxDimension = 1 << 16;

// Rounds up to the next multiple of 64: 65 gives 128, while 64 stays 64.
size_t aligned(size_t n) { return (n + rowAlignment - 1) / rowAlignment * rowAlignment; }

bool isBufferAttributeKey(const std::string& key) {
    static const std::set<std::string> keys = {
        kCVPixelBufferCGImageCompatibilityKey, kCVPixelBufferCGBitmapContextCompatibilityKey,
        kCVPixelBufferMetalCompatibilityKey,   kCVPixelBufferOpenGLCompatibilityKey,
        kCVPixelBufferIOSurfacePropertiesKey,
    };
    return keys.count(key) > 0;
}

// The format is checked before the size, so a call with both wrong reports the format. The size
// limit also keeps the later size_t products of stride and height far from overflow on a 64-bit
// system.
CVReturn checkSize(int width, int height, OSType format) {
    if (!PixelBuffer::isKnownFormat(format))
        return kCVReturnInvalidPixelFormat;
    if (width <= 0 || height <= 0 || width > maxDimension || height > maxDimension)
        return kCVReturnInvalidSize;
    return kCVReturnSuccess;
}

// Photo-sized buffers sit on huge pages where the system offers them: a fresh buffer is first
// touched while the image is drawn into it, and one fault per 2 MiB instead of per 4 KiB is most
// of the cost of filling it.
uint8_t* allocatePixels(size_t size) {
    constexpr size_t hugePage = size_t(2) << 20;
    // Below 4 MiB the ordinary row alignment is used. From there on both address and size are
    // multiples of 2 MiB, so 5 MiB takes up 6 MiB; aligned_alloc wants a size that is a multiple
    // of the alignment. Memory from either branch is released with free.
    if (size < 2 * hugePage)
        return static_cast<uint8_t*>(std::aligned_alloc(rowAlignment, aligned(size)));
    size_t rounded = (size + hugePage - 1) / hugePage * hugePage;
    auto* memory = static_cast<uint8_t*>(std::aligned_alloc(hugePage, rounded));
    // Only a hint: if the system declines it, the memory works the same on ordinary pages, so the
    // result is not checked.
    if (memory)
        madvise(memory, rounded, MADV_HUGEPAGE);
    return memory;
}

} // namespace

int PixelBuffer::bytesPerPixel(OSType format) {
    switch (format) {
    case kCVPixelFormatType_32ARGB:
    case kCVPixelFormatType_32BGRA: return 4;
    case kCVPixelFormatType_OneComponent8: return 1;
    default: return 0;
    }
}

bool PixelBuffer::isKnownFormat(OSType format) {
    return bytesPerPixel(format) > 0 || format == kCVPixelFormatType_420YpCbCr8BiPlanarVideoRange;
}

// Writes the attachments without taking the mutex, which is fine only because creation calls this
// before anyone else can see the buffer.
void PixelBuffer::keepAttributes(const Attributes& attributes) {
    attributes_ = attributes;
    for (auto& [key, value] : attributes)
        if (!isBufferAttributeKey(key))
            attachments_[key] = {value, AttachmentMode::shouldPropagate};
}

CVReturn PixelBuffer::create(int width, int height, OSType format, const Attributes& attributes,
                             std::shared_ptr<PixelBuffer>& buffer) {
    buffer.reset();
    if (CVReturn status = checkSize(width, height, format); status != kCVReturnSuccess)
        return status;
    std::shared_ptr<PixelBuffer> made(new PixelBuffer);
    made->width_ = width, made->height_ = height, made->format_ = format;
    if (format == kCVPixelFormatType_420YpCbCr8BiPlanarVideoRange) {
        // Odd sizes round up so that the last column and row still have chroma. A 5 x 3 buffer
        // gets 3 x 2 chroma samples; both strides are 64, the chroma plane starts at 64 x 3 = 192,
        // and the total is 192 + 64 x 2 = 320 bytes.
        int chromaWidth = (width + 1) / 2, chromaHeight = (height + 1) / 2;
        made->planes_[0] = {0, width, height, aligned(size_t(width))};
        made->planes_[1] = {made->planes_[0].bytesPerRow * size_t(height), chromaWidth, chromaHeight,
                            aligned(size_t(chromaWidth) * 2)};
        made->planeCount_ = 2;
        made->dataSize_ = made->planes_[1].offset + made->planes_[1].bytesPerRow * size_t(chromaHeight);
    } else {
        made->planes_[0] = {0, width, height, aligned(size_t(width) * size_t(bytesPerPixel(format)))};
        made->dataSize_ = made->planes_[0].bytesPerRow * size_t(height);
    }
    made->data_ = allocatePixels(made->dataSize_);
    if (!made->data_)
        return kCVReturnAllocationFailed;
    // Set only after the allocation succeeded; on the failure path above, the destructor finds
    // neither owned memory nor a callback and does nothing.
    made->ownsData_ = true;
    made->keepAttributes(attributes);
    buffer = std::move(made);
    return kCVReturnSuccess;
}

CVReturn PixelBuffer::createWithBytes(int width, int height, OSType format, void* baseAddress, size_t bytesPerRow,
                                      ReleaseCallback release, const Attributes& attributes,
                                      std::shared_ptr<PixelBuffer>& buffer) {
    buffer.reset();
    if (CVReturn status = checkSize(width, height, format); status != kCVReturnSuccess)
        return status;
    // Planar formats are known and so pass checkSize, but one base address and one stride cannot
    // describe two planes.
    if (bytesPerPixel(format) == 0)
        return kCVReturnInvalidPixelFormat;
    if (!baseAddress || bytesPerRow < size_t(width) * size_t(bytesPerPixel(format)))
        return kCVReturnInvalidArgument;
    std::shared_ptr<PixelBuffer> made(new PixelBuffer);
    made->width_ = width, made->height_ = height, made->format_ = format;
    made->planes_[0] = {0, width, height, bytesPerRow};
    made->dataSize_ = bytesPerRow * size_t(height);
    made->data_ = static_cast<uint8_t*>(baseAddress);
    // Stored after the last check that can refuse the call, so a refused call leaves the memory
    // with the caller and the callback unused.
    made->release_ = std::move(release);
    made->keepAttributes(attributes);
    buffer = std::move(made);
    return kCVReturnSuccess;
}

// Without a callback, memory supplied by the caller is left alone. Outstanding locks are not
// looked at here, so addresses obtained earlier must not be used once the last owner lets go.
PixelBuffer::~PixelBuffer() {
    if (ownsData_)
        std::free(data_);
    else if (release_)
        release_(data_);
}

int PixelBuffer::widthOfPlane(size_t plane) const { return planar() && plane < planeCount_ ? planes_[plane].width : 0; }

int PixelBuffer::heightOfPlane(size_t plane) const {
    return planar() && plane < planeCount_ ? planes_[plane].height : 0;
}

size_t PixelBuffer::bytesPerRowOfPlane(size_t plane) const {
    return planar() && plane < planeCount_ ? planes_[plane].bytesPerRow : 0;
}

// Any flag but readOnly asks for the exclusive lock. Locks are not tied to a thread or holder: a
// second write request fails even from the code that holds the first, and a read lock cannot be
// upgraded while it is counted.
CVReturn PixelBuffer::lockBaseAddress(LockFlags flags) {
    std::lock_guard lock(mutex_);
    if (writeLocked_)
        return kCVReturnError;
    if (flags == LockFlags::readOnly) {
        ++readLocks_;
        return kCVReturnSuccess;
    }
    if (readLocks_ > 0)
        return kCVReturnError;
    writeLocked_ = true;
    return kCVReturnSuccess;
}

// The flags choose which count is released, so unlocking with the wrong ones fails and leaves the
// real lock in place.
CVReturn PixelBuffer::unlockBaseAddress(LockFlags flags) {
    std::lock_guard lock(mutex_);
    if (flags == LockFlags::readOnly) {
        if (readLocks_ == 0)
            return kCVReturnError;
        --readLocks_;
        return kCVReturnSuccess;
    }
    if (!writeLocked_)
        return kCVReturnError;
    writeLocked_ = false;
    return kCVReturnSuccess;
}

bool PixelBuffer::isLocked() const {
    std::lock_guard lock(mutex_);
    return writeLocked_ || readLocks_ > 0;
}

// isLocked() takes the mutex, which is not recursive, so this must not be called with the mutex
// held. The address stays usable only as long as the lock does.
void* PixelBuffer::baseAddress() const {
    if (planar() || !isLocked())
        return nullptr;
    return data_;
}

void* PixelBuffer::baseAddressOfPlane(size_t plane) const {
    if (!planar() || plane >= planeCount_ || !isLocked())
        return nullptr;
    return data_ + planes_[plane].offset;
}

void PixelBuffer::setAttachment(const std::string& key, const AttributeValue& value, AttachmentMode mode) {
    std::lock_guard lock(mutex_);
    attachments_[key] = {value, mode};
}

std::optional<AttributeValue> PixelBuffer::attachment(const std::string& key, AttachmentMode* mode) const {
    std::lock_guard lock(mutex_);
    auto found = attachments_.find(key);
    if (found == attachments_.end())
        return std::nullopt;
    if (mode)
        *mode = found->second.mode;
    return found->second.value;
}

void PixelBuffer::removeAttachment(const std::string& key) {
    std::lock_guard lock(mutex_);
    attachments_.erase(key);
}

void PixelBuffer::removeAllAttachments() {
    std::lock_guard lock(mutex_);
    attachments_.clear();
}

Attributes PixelBuffer::attachments(AttachmentMode mode) const {
    std::lock_guard lock(mutex_);
    Attributes result;
    for (auto& [key, entry] : attachments_)
        if (entry.mode == mode)
            result[key] = entry.value;
    return result;
}

// Merges into what is there: keys not named are kept, and a named key gets both the new value and
// the new mode.
void PixelBuffer::setAttachments(const Attributes& attachments, AttachmentMode mode) {
    std::lock_guard lock(mutex_);
    for (auto& [key, value] : attachments)
        attachments_[key] = {value, mode};
}

// The source's attachments are copied out and its mutex released before the destination's is
// taken. Two threads propagating in opposite directions therefore cannot deadlock.
void PixelBuffer::propagateAttachments(const PixelBuffer& source, PixelBuffer& destination) {
    if (&source == &destination)
        return;
    destination.setAttachments(source.attachments(AttachmentMode::shouldPropagate), AttachmentMode::shouldPropagate);
}

} // namespace video
