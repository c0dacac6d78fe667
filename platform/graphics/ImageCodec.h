#pragma once
// Reading and writing photo files: JPEG, PNG and WebP in, JPEG and PNG out.
//
// Decoding checks the file before it allocates pixels: its signature names a known format, its
// header gives a size no larger than the pixel limit, its data is not too short to hold that many
// pixels, and its structure is complete (a file cut short is refused, not shown half grey). Only
// regular files are read, up to a limit: a named pipe or a device is refused without waiting. The EXIF orientation is read but not applied: it comes
// back beside the stored pixels.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/ImageOrientation.h"

namespace gfx {

class ImageDecodeError : public std::runtime_error {
public:
    enum class Kind {
        unreadable, // the file could not be read
        notAnImage, // no known image signature
        truncated,  // the file ends before the image does
        tooLarge,   // more pixels than the limit
        corrupt,    // the decoder could not make pixels of it
    };
    ImageDecodeError(Kind kind, const std::string& message) : std::runtime_error(message), kind_(kind) {}
    Kind kind() const { return kind_; }

private:
    Kind kind_;
};

struct DecodedImage {
    std::shared_ptr<const Bitmap> bitmap;
    ImageOrientation orientation = ImageOrientation::up;
};

class ImageCodec {
public:
    // A few hundred megapixels: larger photos are refused before any pixel is allocated.
    static constexpr int64_t defaultMaxPixels = 300'000'000;
    // No photo file larger than this is read, whatever its pixels.
    static constexpr uint64_t maxFileBytes = uint64_t(1) << 30;

    // Throws ImageDecodeError. Opaque images come back as B, G, R, unused; images with alpha as
    // premultiplied B, G, R, A; grey images as grey.
    static DecodedImage decodeFile(const std::filesystem::path& path, int64_t maxPixels = defaultMaxPixels);
    static DecodedImage decode(std::span<const uint8_t> bytes, int64_t maxPixels = defaultMaxPixels);
    // For a thumbnail: a JPEG decoded at the smallest of 1/2, 1/4 or 1/8 of its size whose
    // shorter side is still at least MINIMUMSIDE pixels (far quicker than the whole photo); other
    // formats, and JPEGs too small to reduce, in full. The same checks and errors as decodeFile().
    static DecodedImage decodeFileReduced(const std::filesystem::path& path, int minimumSide,
                                          int64_t maxPixels = defaultMaxPixels);

    // The longest side a JPEG can hold (the format's own limit): encodeJPEG() gives nothing for
    // a longer one.
    static constexpr int maxJPEGSide = 65500;

    // Nothing when encoding fails. JPEG quality is 0..1; JPEG drops alpha.
    static std::vector<uint8_t> encodeJPEG(const Bitmap& bitmap, double quality);
    static std::vector<uint8_t> encodePNG(const Bitmap& bitmap);

private:
    static DecodedImage decodeReducing(std::span<const uint8_t> bytes, int64_t maxPixels, int minimumSide);
};

} // namespace gfx
