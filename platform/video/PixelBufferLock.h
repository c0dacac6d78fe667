#pragma once
// A lock on a pixel buffer's memory for the length of a block: taken in the constructor,
// released with the same flags in the destructor, on every way out of the block (an exception
// while drawing into the buffer included).
//
//   video::PixelBufferLock lock(buffer, video::LockFlags::readOnly);
//   if (!lock)
//       return nullptr;   // lock.status() says why
//   read(buffer.baseAddress());
#include "platform/video/PixelBuffer.h"

namespace video {

class PixelBufferLock {
public:
    [[nodiscard]] PixelBufferLock(PixelBuffer& buffer, LockFlags flags)
        : buffer_(buffer), flags_(flags), status_(buffer.lockBaseAddress(flags)) {}
    ~PixelBufferLock() {
        if (status_ == kCVReturnSuccess)
            buffer_.unlockBaseAddress(flags_);
    }
    PixelBufferLock(const PixelBufferLock&) = delete;
    PixelBufferLock& operator=(const PixelBufferLock&) = delete;

    // Whether the lock was had.
    explicit operator bool() const { return status_ == kCVReturnSuccess; }
    CVReturn status() const { return status_; }

private:
    PixelBuffer& buffer_;
    LockFlags flags_;
    CVReturn status_;
};

} // namespace video
