/*
 * Turns JPEG, PNG and WebP bytes into bitmaps, and bitmaps into JPEG or PNG bytes. A decode starts
 * in readHeader(), which picks a reader by signature; that reader walks the file's structure and
 * fills a Header without touching pixels. decodeReducing() holds the Header against the limits and
 * only then hands the bytes to a decoder: the decoders namespace for JPEG and PNG, OpenCV for
 * WebP. The orientation comes last, from the EXIF bytes the Header carried along. Problems found
 * while decoding leave as ImageDecodeError, whereas the encoders turn OpenCV's exceptions into an
 * empty vector.
 */
#include "platform/graphics/ImageCodec.h"

#include "platform/foundation/FileManager.h"
#include "platform/graphics/ImageDecoders.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>

#include <libexif/exif-data.h>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

namespace gfx {

namespace {

using Kind = ImageDecodeError::Kind;

enum class Format { jpeg, png, webp };

// What the header says before any pixel is decoded.
struct Header {
    Format format;
    int64_t width = 0;
    int64_t height = 0;
    std::vector<uint8_t> exif; // "Exif\0\0" followed by the TIFF structure, or empty
    // The fewest bytes of compressed image data that can hold a picture of this size, and the
    // bytes there are: a 1 KB file that claims 16000 x 16000 pixels is refused before decoding.
    uint64_t minimumData = 0;
    // Stays 0 for WebP, as does minimumData, so the length check in decodeReducing() lets every
    // WebP through.
    uint64_t data = 0;
};

// These helpers read without a bounds check: the caller must already know that the bytes are
// there.
uint32_t bigEndian32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}
uint32_t bigEndian16(const uint8_t* p) { return uint32_t(p[0]) << 8 | p[1]; }
uint32_t littleEndian32(const uint8_t* p) {
    return uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
}
uint32_t littleEndian24(const uint8_t* p) { return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0]; }
uint32_t littleEndian16(const uint8_t* p) { return uint32_t(p[1]) << 8 | p[0]; }

const uint8_t exifPrefix[6] = {'E', 'x', 'i', 'f', 0, 0};

// EXIF data with the prefix already in front is kept as it is, otherwise the prefix is added, so
// exifOrientation() gets one form whichever container the data came from.
std::vector<uint8_t> exifPayload(const uint8_t* data, size_t size) {
    if (size >= 6 && std::memcmp(data, exifPrefix, 6) == 0)
        return {data, data + size};
    std::vector<uint8_t> payload(exifPrefix, exifPrefix + 6);
    payload.insert(payload.end(), data, data + size);
    return payload;
}

// Being [[noreturn]], it may end a function that returns a value, and code after a failed check
// can rely on the check.
[[noreturn]] void fail(Kind kind, const std::string& message) { throw ImageDecodeError(kind, message); }

[[noreturn]] void truncated() { fail(Kind::truncated, "The image file is truncated"); }

// Walks the chunks from the 8-byte signature to IEND. Only reaching IEND ends the loop normally,
// so a file cut anywhere before it runs into one of the two length checks.
Header readPNG(std::span<const uint8_t> b) {
    Header h{Format::png};
    size_t pos = 8;
    bool sawHeader = false;
    while (true) {
        if (pos + 8 > b.size())
            truncated();
        uint32_t length = bigEndian32(&b[pos]);
        const uint8_t* type = &b[pos + 4];
        // A chunk is 4 bytes of length, 4 of type, the data and 4 of checksum, hence 12. The sum
        // is done in 64 bits because the length can be close to 2^32 and would wrap in 32. The
        // checksum is not compared here.
        if (uint64_t(pos) + 12 + length > b.size())
            truncated();
        const uint8_t* data = &b[pos + 8];
        if (std::memcmp(type, "IHDR", 4) == 0 && length >= 10) {
            h.width = bigEndian32(data), h.height = bigEndian32(data + 4);
            // Raw rows are a filter byte and the packed samples; deflate packs at most 258 bytes
            // into 2 bits, 1032 to 1.
            static const int channels[7] = {1, 0, 3, 1, 2, 0, 4};
            // Byte 8 is the bit depth and byte 9 the colour type, which is why 10 bytes of IHDR
            // are enough. Types 1 and 5 do not exist and count no channels; a type above 6 must
            // not index the table.
            const int bits = data[8] * (data[9] < 7 ? channels[data[9]] : 0);
            const uint64_t rowBytes = 1 + (uint64_t(h.width) * uint64_t(bits) + 7) / 8;
            // For 1000 x 1000 pixels of 8-bit RGB, bits is 24 and a row 3001 bytes, so at least
            // 3001000 / 1032 = 2907 bytes of IDAT are expected.
            h.minimumData = uint64_t(h.height) * rowBytes / 1032;
            sawHeader = true;
        } else if (std::memcmp(type, "IDAT", 4) == 0) {
            // The compressed stream may be split over several IDAT chunks, so their lengths add
            // up.
            h.data += length;
        } else if (std::memcmp(type, "eXIf", 4) == 0) {
            h.exif = exifPayload(data, length);
        } else if (std::memcmp(type, "IEND", 4) == 0) {
            break;
        }
        pos += 12 + size_t(length);
    }
    if (!sawHeader)
        fail(Kind::corrupt, "The PNG file has no header");
    return h;
}

// C4, C8 and CC lie in the same range but are not frames: they are the Huffman tables, a reserved
// code and the arithmetic coding conditions.
bool isStartOfFrame(uint8_t marker) {
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// Walks the segments after the FF D8 up to and including the first start of scan (DA), then
// searches the entropy-coded data for the end marker. The frame size has to turn up before that
// scan.
Header readJPEG(std::span<const uint8_t> b) {
    Header h{Format::jpeg};
    size_t pos = 2;
    bool sawFrame = false;
    while (true) {
        if (pos + 2 > b.size())
            truncated();
        if (b[pos] != 0xFF)
            fail(Kind::corrupt, "The JPEG file has a broken marker");
        // A marker may be preceded by any number of FF fill bytes, so the code is the first byte
        // that is not FF.
        while (pos < b.size() && b[pos] == 0xFF)
            ++pos;
        if (pos >= b.size())
            truncated();
        uint8_t marker = b[pos++];
        // 01 and the restart markers D0 to D7 stand alone, with no length after them.
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
            continue;
        if (marker == 0xD9)
            fail(Kind::corrupt, "The JPEG file ends before its image data");
        if (pos + 2 > b.size())
            truncated();
        size_t length = bigEndian16(&b[pos]);
        // The length counts its own two bytes; anything below 2 would make dataLength wrap round
        // to a huge value.
        if (length < 2)
            fail(Kind::corrupt, "The JPEG file has a broken segment");
        if (pos + length > b.size())
            truncated();
        const uint8_t* data = &b[pos + 2];
        size_t dataLength = length - 2;
        if (isStartOfFrame(marker) && dataLength >= 6) {
            h.height = bigEndian16(data + 1), h.width = bigEndian16(data + 3);
            sawFrame = true;
            // With Huffman coding every block costs at least one bit, and every unit of the
            // largest sampling factors holds at least one block. Arithmetic coding (markers
            // C9-CB, CD-CF) can go below a bit, so it gets no such bound.
            int maxH = 1, maxV = 1;
            const size_t components = data[5];
            // Each component takes 3 bytes from offset 6: its id, the sampling factors and a table
            // number. The second condition stops at the segment's end when the component count
            // promises more than is there.
            for (size_t c = 0; c < components && 6 + 3 * c + 2 < dataLength; ++c) {
                const uint8_t sampling = data[6 + 3 * c + 1];
                maxH = std::max(maxH, sampling >> 4), maxV = std::max(maxV, sampling & 15);
            }
            if (marker < 0xC9) {
                // A unit covers 8 * maxH by 8 * maxV pixels, rounded up at the edges. At 4000 x
                // 3000 with 2 x 2 sampling that is 250 * 188 = 47000 units, one bit each, so 5875
                // bytes. Both factors start at 1, so a sampling byte of 0 cannot lead to a
                // division by zero.
                const uint64_t units = uint64_t((h.width + 8 * maxH - 1) / (8 * maxH))
                                     * uint64_t((h.height + 8 * maxV - 1) / (8 * maxV));
                h.minimumData = units / 8;
            }
        } else if (marker == 0xE1 && h.exif.empty() && dataLength >= 6 && std::memcmp(data, exifPrefix, 6) == 0) {
            // The first EXIF segment wins. The prefix is tested because E1 segments also carry
            // other data, such as XMP.
            h.exif.assign(data, data + dataLength);
        }
        pos += length;
        if (marker == 0xDA)
            break;
    }
    if (!sawFrame || h.width == 0 || h.height == 0)
        fail(Kind::corrupt, "The JPEG file has no frame size");
    // Entropy-coded data never holds FF D9 (an FF there is followed by 00 or a restart marker),
    // so the end-of-image marker tells whether the file is complete. Later scans of a progressive
    // file are counted with the data; the bound above needs only the first.
    for (size_t i = pos; i + 1 < b.size(); ++i)
        if (b[i] == 0xFF && b[i + 1] == 0xD9) {
            h.data = i - pos;
            return h;
        }
    truncated();
}

// Walks the RIFF chunks. It reads bytes 4 to 7 at once, so readHeader() must have seen at least 12
// bytes.
Header readWebP(std::span<const uint8_t> b) {
    Header h{Format::webp};
    // The RIFF size leaves out the tag and the size field itself, 8 bytes together. Bytes after
    // this end are ignored.
    uint64_t riffEnd = uint64_t(littleEndian32(&b[4])) + 8;
    if (riffEnd > b.size())
        truncated();
    size_t pos = 12;
    bool sawSize = false;
    while (pos + 8 <= riffEnd) {
        const uint8_t* type = &b[pos];
        uint32_t length = littleEndian32(&b[pos + 4]);
        if (pos + 8 + uint64_t(length) > riffEnd)
            truncated();
        const uint8_t* data = &b[pos + 8];
        if (std::memcmp(type, "VP8X", 4) == 0 && length >= 10) {
            // VP8X gives the canvas size, each side stored less one in 24 bits. Once it is known,
            // the sizes in the frame chunks are passed over.
            h.width = int64_t(littleEndian24(data + 4)) + 1, h.height = int64_t(littleEndian24(data + 7)) + 1;
            sawSize = true;
        } else if (std::memcmp(type, "VP8 ", 4) == 0 && length >= 10 && !sawSize) {
            if (data[3] != 0x9D || data[4] != 0x01 || data[5] != 0x2A)
                fail(Kind::corrupt, "The WebP file has a broken frame");
            // The low 14 bits are the size; the upper two are a scaling hint and must be masked
            // off.
            h.width = littleEndian16(data + 6) & 0x3FFF, h.height = littleEndian16(data + 8) & 0x3FFF;
            sawSize = true;
        } else if (std::memcmp(type, "VP8L", 4) == 0 && length >= 5 && !sawSize) {
            // The byte skipped is the lossless signature. Width and height follow as 14 bits each,
            // both stored less one.
            uint32_t bits = littleEndian32(data + 1);
            h.width = (bits & 0x3FFF) + 1, h.height = ((bits >> 14) & 0x3FFF) + 1;
            sawSize = true;
        } else if (std::memcmp(type, "EXIF", 4) == 0) {
            h.exif = exifPayload(data, length);
        }
        // Chunks are padded to an even length and the padding is not counted in it: a length of 5
        // moves on by 8 + 5 + 1 = 14.
        pos += 8 + size_t(length) + (length & 1);
    }
    if (!sawSize || h.width == 0 || h.height == 0)
        fail(Kind::corrupt, "The WebP file has no image size");
    return h;
}

Header readHeader(std::span<const uint8_t> b) {
    static const uint8_t png[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (b.size() >= 8 && std::memcmp(b.data(), png, 8) == 0)
        return readPNG(b);
    if (b.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF)
        return readJPEG(b);
    if (b.size() >= 12 && std::memcmp(b.data(), "RIFF", 4) == 0 && std::memcmp(b.data() + 8, "WEBP", 4) == 0)
        return readWebP(b);
    // Comes after the signature tests, so that a short file which does start as a PNG or JPEG is
    // reported as truncated or corrupt by its reader instead.
    if (b.size() < 12)
        fail(Kind::notAnImage, "The file is too short to be an image");
    fail(Kind::notAnImage, "The file is not a JPEG, PNG or WebP image");
}

// Orientation is a nicety: absent, unreadable or out-of-range EXIF data gives `up` and never fails
// the decode.
ImageOrientation exifOrientation(const std::vector<uint8_t>& payload) {
    if (payload.empty())
        return ImageOrientation::up;
    ExifData* data = exif_data_new();
    if (!data)
        return ImageOrientation::up;
    exif_data_load_data(data, payload.data(), unsigned(payload.size()));
    ImageOrientation orientation = ImageOrientation::up;
    ExifEntry* entry = exif_content_get_entry(data->ifd[EXIF_IFD_0], EXIF_TAG_ORIENTATION);
    // The type, count and size are checked before two bytes are read from the entry. A tag value
    // outside 1 to 8 falls back to `up`.
    if (entry && entry->format == EXIF_FORMAT_SHORT && entry->components >= 1 && entry->size >= 2)
        orientation = orientationFromExif(exif_get_short(entry->data, exif_data_get_byte_order(data)))
                          .value_or(ImageOrientation::up);
    // The entry belongs to `data`, so its value has to be read before this release.
    exif_data_unref(data);
    return orientation;
}

// A bitmap over the decoded pixels themselves: a photo is not copied once more.
std::shared_ptr<const Bitmap> shareMat(const cv::Mat& pixels, PixelLayout layout) {
    // The copied cv::Mat shares the pixel buffer and holds a reference to it; `data` points at the
    // pixels but owns the holder, so the buffer lives as long as the bitmap. This needs a matrix
    // that owns its pixels, not one laid over foreign memory.
    auto holder = std::make_shared<cv::Mat>(pixels);
    std::shared_ptr<const uint8_t> data(holder, holder->data);
    return Bitmap::wrap(holder->cols, holder->rows, layout, std::move(data), holder->step);
}

// WebP pixels as the codec gives them: B, G, R, unused or premultiplied B, G, R, A.
std::shared_ptr<const Bitmap> bitmapOf(cv::Mat pixels) {
    if (pixels.depth() != CV_8U)
        return nullptr;
    cv::Mat bgra;
    PixelLayout layout = PixelLayout::bgrx();
    switch (pixels.channels()) {
    case 3: cv::cvtColor(pixels, bgra, cv::COLOR_BGR2BGRA); break;
    case 4:
        // No pixels are copied, so premultiplying in place also changes the caller's matrix. When
        // every pixel proves opaque, the layout stays bgrx.
        bgra = pixels;
        if (!decoders::premultiply(bgra.data, bgra.cols, bgra.rows, bgra.step))
            layout = PixelLayout::bgra();
        break;
    default: return nullptr;
    }
    return shareMat(bgra, layout);
}

// The bitmap as B, G, R (and straight A when it has alpha and `keepAlpha`), or grey.
cv::Mat matOf(const Bitmap& bitmap, bool keepAlpha) {
    const PixelLayout& l = bitmap.layout();
    if (l.colorSpace == ColorSpace::deviceGray) {
        // A matrix laid over the bitmap's own memory, hence the const_cast; it is only read, and
        // the clone gives the caller independent pixels.
        cv::Mat grey(bitmap.height(), bitmap.width(), CV_8UC1, const_cast<uint8_t*>(bitmap.data()),
                     bitmap.bytesPerRow());
        return grey.clone();
    }
    bool alpha = keepAlpha && l.hasAlpha();
    cv::Mat out(bitmap.height(), bitmap.width(), alpha ? CV_8UC4 : CV_8UC3);
    // Negative when the layout has no alpha; such pixels count as opaque below.
    int ai = l.alphaIndex();
    for (int y = 0; y < bitmap.height(); ++y) {
        const uint8_t* p = bitmap.row(y);
        uint8_t* o = out.ptr<uint8_t>(y);
        for (int x = 0; x < bitmap.width(); ++x, p += 4) {
            unsigned a = ai >= 0 ? p[ai] : 255;
            uint8_t rgb[3] = {p[l.redIndex()], p[l.greenIndex()], p[l.blueIndex()]};
            // Straight alpha needs the colours divided back: a stored 64 at alpha 128 becomes (64
            // * 255 + 64) / 128 = 128. Alpha 0 is left out because it would divide by zero, and
            // 255 because nothing changes. When alpha is dropped, premultiplied colours stay as
            // they are, which looks like the picture over black.
            if (l.isPremultiplied() && a > 0 && a < 255 && alpha)
                for (auto& v : rgb)
                    v = uint8_t(std::min(255u, (v * 255u + a / 2) / a));
            *o++ = rgb[2], *o++ = rgb[1], *o++ = rgb[0];
            if (alpha)
                *o++ = uint8_t(a);
        }
    }
    return out;
}

void limitDecoderAllocations(int64_t maxPixels) {
    // The decoder's own guard, for anything our header check could not see.
    static std::once_flag once;
    // Runs once per process: the first call's limit, raised to at least defaultMaxPixels, stays
    // for later calls, and a value already in the environment is kept. The limit of each single
    // call is checked in decodeReducing().
    std::call_once(once, [&] {
        if (!std::getenv("CV_IO_MAX_IMAGE_PIXELS"))
            setenv("CV_IO_MAX_IMAGE_PIXELS",
                   std::to_string(std::max<int64_t>(maxPixels, ImageCodec::defaultMaxPixels)).c_str(), 0);
    });
}

} // namespace

DecodedImage ImageCodec::decode(std::span<const uint8_t> bytes, int64_t maxPixels) {
    return decodeReducing(bytes, maxPixels, 0);
}

// MINIMUMSIDE 0 decodes in full.
DecodedImage ImageCodec::decodeReducing(std::span<const uint8_t> bytes, int64_t maxPixels, int minimumSide) {
    Header header = readHeader(bytes);
    const std::string size = std::to_string(header.width) + " x " + std::to_string(header.height) + " pixels";
    // The sides are tested before the product: two PNG sides near 2^32 would overflow it, and ||
    // stops at the first that is too long.
    if (header.width > Bitmap::maxDimension || header.height > Bitmap::maxDimension
        || header.width * header.height > maxPixels)
        fail(Kind::tooLarge, "The image is too large (" + size + ")");
    if (header.data < header.minimumData)
        fail(Kind::truncated, "The image file is too short for its size (" + size + ")");
    std::shared_ptr<const Bitmap> bitmap;
    switch (header.format) {
    case Format::jpeg: {
        // Doubles while the next halving still leaves the shorter side long enough. For 4000 x
        // 3000 and a minimumSide of 700, 3000 / 2 = 1500 and 3000 / 4 = 750 pass but 3000 / 8 =
        // 375 does not, so the result is 4.
        int denominator = 1;
        while (minimumSide > 0 && denominator < 8
               && std::min(header.width, header.height) / (denominator * 2) >= minimumSide)
            denominator *= 2;
        bitmap = decoders::decodeJPEG(bytes, denominator);
        break;
    }
    case Format::png: bitmap = decoders::decodePNG(bytes); break;
    case Format::webp: {
        // The byte count becomes a matrix's column count below, which is an int.
        if (bytes.size() > size_t(INT_MAX))
            fail(Kind::tooLarge, "The image file is too large");
        limitDecoderAllocations(maxPixels);
        cv::Mat pixels;
        try {
            // Laid over the caller's bytes without a copy; imdecode() only reads them.
            cv::Mat encoded(1, int(bytes.size()), CV_8UC1, const_cast<uint8_t*>(bytes.data()));
            pixels = cv::imdecode(encoded, cv::IMREAD_UNCHANGED | cv::IMREAD_IGNORE_ORIENTATION);
        } catch (const cv::Exception&) {
            // An exception and an empty result then end in the same error below.
            pixels.release();
        }
        if (pixels.empty())
            fail(Kind::corrupt, "The image data could not be decoded");
        bitmap = bitmapOf(pixels);
        if (!bitmap)
            fail(Kind::corrupt, "The image has an unsupported pixel format");
        break;
    }
    }
    return {bitmap, exifOrientation(header.exif)};
}

DecodedImage ImageCodec::decodeFile(const std::filesystem::path& path, int64_t maxPixels) {
    return decodeFileReduced(path, 0, maxPixels);
}

// The read limit is 8 bytes a pixel plus 1 MiB, capped by maxFileBytes: a maxPixels of 1,000,000
// allows 9,048,576 bytes, while the default reaches the cap of 1 GiB. A negative maxPixels counts
// as 0.
DecodedImage ImageCodec::decodeFileReduced(const std::filesystem::path& path, int minimumSide, int64_t maxPixels) {
    // Compressed images are far smaller than their pixels; a file larger than the pixel limit's
    // raw size, or than a gigabyte, is not read into memory.
    const uint64_t limit = std::min<uint64_t>(uint64_t(std::max<int64_t>(maxPixels, 0)) * 8 + (1u << 20), maxFileBytes);
    std::error_code error;
    auto contents = foundation::FileManager::defaultManager().contentsOfRegularFile(path, limit, &error);
    if (!contents && error == std::errc::file_too_large)
        fail(Kind::tooLarge, "The file " + path.string() + " is too large");
    if (!contents)
        fail(Kind::unreadable, "The file " + path.string() + " cannot be read (" + error.message() + ")");
    return decodeReducing({reinterpret_cast<const uint8_t*>(contents->data()), contents->size()}, maxPixels,
                          minimumSide);
}

std::vector<uint8_t> ImageCodec::encodeJPEG(const Bitmap& bitmap, double quality) {
    std::vector<uint8_t> out;
    // Maps 0..1 to the library's 0..100, so 0.85 gives 85; values outside the range are clamped.
    int q = int(std::lround(std::clamp(quality, 0.0, 1.0) * 100));
    try {
        cv::imencode(".jpg", matOf(bitmap, false), out, {cv::IMWRITE_JPEG_QUALITY, q});
    } catch (const cv::Exception&) {
        // Drops whatever was written before the exception, so that a caller never takes part of a
        // file for a whole one.
        out.clear();
    }
    return out;
}

// Alpha is kept and goes out straight, as PNG stores it; matOf() undoes the premultiplication.
std::vector<uint8_t> ImageCodec::encodePNG(const Bitmap& bitmap) {
    std::vector<uint8_t> out;
    try {
        cv::imencode(".png", matOf(bitmap, true), out);
    } catch (const cv::Exception&) {
        out.clear();
    }
    return out;
}

} // namespace gfx
