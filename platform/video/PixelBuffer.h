#pragma once
// A pixel buffer (the platform's CVPixelBuffer): pixels in memory with a format, rows padded to
// a 64-byte multiple, optional planes, a lock that guards the memory, and attachments.
//
// Locking: lockBaseAddress() must come before the memory is touched; baseAddress() is null while
// the buffer is not locked. Any number of read-only locks may be held at once; a lock for
// writing is exclusive. A lock that cannot be had fails at once (kCVReturnError) instead of
// waiting, so a buffer being read cannot be written meanwhile and a buffer cannot be scaled into
// itself. Every lock is matched by an unlock with the same flags.
//
// Planar buffers (kCVPixelFormatType_420YpCbCr8BiPlanarVideoRange) have no single base address:
// their memory is reached plane by plane.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/video/Attributes.h"
#include "platform/video/Constants.h"

namespace video {

enum class AttachmentMode { shouldNotPropagate = 0, shouldPropagate = 1 };

class PixelBuffer {
public:
    // Called with the base address when a buffer made over caller memory is destroyed.
    using ReleaseCallback = std::function<void(void* baseAddress)>;

    // Bytes per pixel of a single-plane format; 0 for planar and unknown formats.
    static int bytesPerPixel(OSType format);
    static bool isKnownFormat(OSType format);

    // A new buffer with memory of its own (not initialised). All attributes are kept; a key that
    // is not one of the buffer attribute keys above is also set as a propagating attachment.
    [[nodiscard]] static CVReturn create(int width, int height, OSType format, const Attributes& attributes,
                                         std::shared_ptr<PixelBuffer>& buffer);
    // A single-plane buffer over the caller's memory; `release` runs when the buffer is destroyed
    // (not when creation fails).
    [[nodiscard]] static CVReturn createWithBytes(int width, int height, OSType format, void* baseAddress,
                                                  size_t bytesPerRow, ReleaseCallback release,
                                                  const Attributes& attributes, std::shared_ptr<PixelBuffer>& buffer);
    ~PixelBuffer();
    PixelBuffer(const PixelBuffer&) = delete;
    PixelBuffer& operator=(const PixelBuffer&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    OSType pixelFormatType() const { return format_; }
    // 0 for a planar buffer.
    size_t bytesPerRow() const { return planar() ? 0 : planes_[0].bytesPerRow; }
    size_t dataSize() const { return dataSize_; }
    bool isPlanar() const { return planar(); }
    // 0 for a buffer without planes.
    size_t planeCount() const { return planar() ? planeCount_ : 0; }
    int widthOfPlane(size_t plane) const;
    int heightOfPlane(size_t plane) const;
    size_t bytesPerRowOfPlane(size_t plane) const;
    const Attributes& creationAttributes() const { return attributes_; }

    [[nodiscard]] CVReturn lockBaseAddress(LockFlags flags);
    CVReturn unlockBaseAddress(LockFlags flags);
    bool isLocked() const;
    // Null unless locked, and for a planar buffer.
    void* baseAddress() const;
    // Null unless locked, or for a plane that does not exist.
    void* baseAddressOfPlane(size_t plane) const;

    void setAttachment(const std::string& key, const AttributeValue& value, AttachmentMode mode);
    [[nodiscard]] std::optional<AttributeValue> attachment(const std::string& key,
                                                           AttachmentMode* mode = nullptr) const;
    void removeAttachment(const std::string& key);
    void removeAllAttachments();
    // The attachments of one mode, as a key-to-value set.
    Attributes attachments(AttachmentMode mode) const;
    void setAttachments(const Attributes& attachments, AttachmentMode mode);
    // Copies the source's propagating attachments onto the destination (CVBufferPropagateAttachments).
    static void propagateAttachments(const PixelBuffer& source, PixelBuffer& destination);

private:
    struct Plane {
        size_t offset = 0;
        int width = 0;
        int height = 0;
        size_t bytesPerRow = 0;
    };
    struct Attachment {
        AttributeValue value;
        AttachmentMode mode;
    };

    PixelBuffer() = default;
    bool planar() const { return planeCount_ > 1; }
    void keepAttributes(const Attributes& attributes);

    int width_ = 0;
    int height_ = 0;
    OSType format_ = 0;
    Plane planes_[2];
    size_t planeCount_ = 1;
    size_t dataSize_ = 0;
    uint8_t* data_ = nullptr;
    bool ownsData_ = false;
    ReleaseCallback release_;
    Attributes attributes_;

    mutable std::mutex mutex_;
    int readLocks_ = 0;
    bool writeLocked_ = false;
    std::map<std::string, Attachment, std::less<>> attachments_;
};

} // namespace video
