// Photo files in and out: round trips, the EXIF orientation, and files that must be refused
// with a clear error before any large allocation.
#include "platform/graphics/ImageCodec.h"

#include <gtest/gtest.h>

#include <opencv2/imgcodecs.hpp>

#include <cstdio> // before the JPEG library's header, which needs FILE
#include <jpeglib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <vector>

using namespace gfx;
using Kind = ImageDecodeError::Kind;

namespace {

std::shared_ptr<const Bitmap> gradient(int w, int h, PixelLayout layout, uint8_t alpha = 255) {
    std::vector<uint8_t> px;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t r = uint8_t(x * 255 / std::max(1, w - 1)), g = uint8_t(y * 255 / std::max(1, h - 1));
            if (layout == PixelLayout::rgba())
                px.insert(px.end(), {uint8_t(r * alpha / 255), uint8_t(g * alpha / 255), 0, alpha});
            else
                px.insert(px.end(), {0, g, r, 255});
        }
    return Bitmap::copy(w, h, layout, px.data(), size_t(w) * 4);
}

// The EXIF block of a JPEG (APP1) saying `orientation`, little-endian TIFF with one entry.
std::vector<uint8_t> exifSegment(uint16_t orientation) {
    std::vector<uint8_t> tiff = {'I',  'I',  0x2A, 0, 8, 0, 0, 0, 1,
                                 0, // header, one entry
                                 0x12, 0x01, 3,    0, 1, 0, 0, 0, uint8_t(orientation),
                                 0,    0,    0,        // orientation, SHORT
                                 0,    0,    0,    0}; // no next IFD
    std::vector<uint8_t> payload = {'E', 'x', 'i', 'f', 0, 0};
    payload.insert(payload.end(), tiff.begin(), tiff.end());
    uint16_t length = uint16_t(payload.size() + 2);
    std::vector<uint8_t> segment = {0xFF, 0xE1, uint8_t(length >> 8), uint8_t(length)};
    segment.insert(segment.end(), payload.begin(), payload.end());
    return segment;
}

std::vector<uint8_t> withExif(std::vector<uint8_t> jpeg, uint16_t orientation) {
    auto segment = exifSegment(orientation);
    jpeg.insert(jpeg.begin() + 2, segment.begin(), segment.end());
    return jpeg;
}

Kind kindOf(const std::vector<uint8_t>& bytes, int64_t maxPixels = ImageCodec::defaultMaxPixels) {
    try {
        ImageCodec::decode(bytes, maxPixels);
    } catch (const ImageDecodeError& error) {
        EXPECT_STRNE(error.what(), "");
        return error.kind();
    }
    ADD_FAILURE() << "decoded";
    return Kind::corrupt;
}

void bigEndian32(std::vector<uint8_t>& out, uint32_t v) {
    out.insert(out.end(), {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)});
}

uint32_t crc32(const uint8_t* data, size_t size) {
    uint32_t crc = 0xFFFFFFFF;
    for (size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
    }
    return ~crc;
}

void chunk(std::vector<uint8_t>& png, const char* type, const std::vector<uint8_t>& data) {
    bigEndian32(png, uint32_t(data.size()));
    const size_t start = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    bigEndian32(png, crc32(&png[start], png.size() - start));
}

// A PNG written by hand: 8-bit samples of the given colour type, rows of raw samples stored
// without compression, and any extra chunks before the image data.
std::vector<uint8_t> handMadePNG(uint32_t width, uint32_t height, uint8_t colorType,
                                 const std::vector<uint8_t>& samples,
                                 const std::vector<std::pair<const char*, std::vector<uint8_t>>>& extra = {}) {
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    std::vector<uint8_t> header;
    bigEndian32(header, width);
    bigEndian32(header, height);
    header.insert(header.end(), {8, colorType, 0, 0, 0});
    chunk(png, "IHDR", header);
    for (const auto& [type, data] : extra)
        chunk(png, type, data);
    const size_t rowBytes = height ? samples.size() / height : 0;
    std::vector<uint8_t> raw;
    for (uint32_t y = 0; y < height; ++y) {
        raw.push_back(0); // no filter
        raw.insert(raw.end(), samples.begin() + long(y * rowBytes), samples.begin() + long((y + 1) * rowBytes));
    }
    std::vector<uint8_t> z = {0x78,
                              0x01,
                              1,
                              uint8_t(raw.size()),
                              uint8_t(raw.size() >> 8),
                              uint8_t(~raw.size()),
                              uint8_t(~raw.size() >> 8)}; // one final stored block
    z.insert(z.end(), raw.begin(), raw.end());
    uint32_t a = 1, b = 0;
    for (uint8_t v : raw)
        a = (a + v) % 65521, b = (b + a) % 65521;
    bigEndian32(z, b << 16 | a);
    chunk(png, "IDAT", z);
    chunk(png, "IEND", {});
    return png;
}

size_t startOfScanData(const std::vector<uint8_t>& jpeg) {
    for (size_t i = 2; i + 3 < jpeg.size();) {
        const size_t length = size_t(jpeg[i + 2]) << 8 | jpeg[i + 3];
        if (jpeg[i + 1] == 0xDA)
            return i + 2 + length;
        i += 2 + length;
    }
    return 0;
}

size_t startOfFrame(const std::vector<uint8_t>& jpeg) {
    for (size_t i = 2; i + 3 < jpeg.size();) {
        if (jpeg[i + 1] == 0xC0)
            return i;
        i += 2 + (size_t(jpeg[i + 2]) << 8 | jpeg[i + 3]);
    }
    return 0;
}

} // namespace

TEST(ImageCodec, PNGRoundTripKeepsAlphaAndJPEGComesBackOpaque) {
    auto translucent = gradient(6, 4, PixelLayout::rgba(), 128);
    auto png = ImageCodec::encodePNG(*translucent);
    ASSERT_FALSE(png.empty());
    auto decoded = ImageCodec::decode(png);
    EXPECT_EQ(decoded.bitmap->width(), 6);
    EXPECT_EQ(decoded.bitmap->layout(), PixelLayout::bgra());
    const uint8_t* p = decoded.bitmap->row(3) + 5 * 4; // B, G, R, A premultiplied
    EXPECT_NEAR(p[2], 128, 1);
    EXPECT_NEAR(p[1], 128, 1);
    EXPECT_EQ(p[3], 128);
    EXPECT_EQ(decoded.orientation, ImageOrientation::up);

    auto jpeg = ImageCodec::encodeJPEG(*gradient(16, 8, PixelLayout::bgrx()), 0.95);
    auto photo = ImageCodec::decode(jpeg);
    EXPECT_EQ(photo.bitmap->layout(), PixelLayout::bgrx());
    EXPECT_EQ(photo.bitmap->height(), 8);
    EXPECT_NEAR(photo.bitmap->row(0)[15 * 4 + 2], 255, 24) << "lossy, but red at the right";
}

TEST(ImageCodec, ExifOrientationIsReportedNotApplied) {
    auto jpeg = ImageCodec::encodeJPEG(*gradient(16, 8, PixelLayout::bgrx()), 0.9);
    struct Case {
        uint16_t tag;
        ImageOrientation orientation;
    };
    for (Case c :
         {Case{6, ImageOrientation::right}, Case{8, ImageOrientation::left}, Case{3, ImageOrientation::down},
          Case{5, ImageOrientation::leftMirrored}, Case{1, ImageOrientation::up}, Case{42, ImageOrientation::up}}) {
        auto decoded = ImageCodec::decode(withExif(jpeg, c.tag));
        EXPECT_EQ(decoded.orientation, c.orientation) << c.tag;
        EXPECT_EQ(decoded.bitmap->width(), 16) << "pixels stay as stored";
    }
}

TEST(ImageCodec, WebPIsRead) {
    std::vector<uint8_t> webp;
    cv::Mat pixels(5, 7, CV_8UC3, cv::Scalar(0, 0, 255));
    if (!cv::haveImageWriter(".webp") || !cv::imencode(".webp", pixels, webp, {cv::IMWRITE_WEBP_QUALITY, 101}))
        GTEST_SKIP() << "no WebP support in this OpenCV";
    auto decoded = ImageCodec::decode(webp);
    EXPECT_EQ(decoded.bitmap->width(), 7);
    EXPECT_EQ(decoded.bitmap->height(), 5);
    EXPECT_EQ(decoded.bitmap->row(2)[4 * 3 + 2], 255);
    webp.resize(webp.size() / 2);
    EXPECT_EQ(kindOf(webp), Kind::truncated);
}

TEST(ImageCodec, BadFilesAreRefusedWithTheirReason) {
    auto jpeg = ImageCodec::encodeJPEG(*gradient(64, 48, PixelLayout::bgrx()), 0.9);
    auto png = ImageCodec::encodePNG(*gradient(64, 48, PixelLayout::bgrx()));

    std::string text = "this is a text file, not a photo";
    EXPECT_EQ(kindOf({text.begin(), text.end()}), Kind::notAnImage);
    EXPECT_EQ(kindOf({}), Kind::notAnImage);
    EXPECT_EQ(kindOf({0x42, 0x4D, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}), Kind::notAnImage) << "BMP is not read";

    EXPECT_EQ(kindOf({jpeg.begin(), jpeg.begin() + long(jpeg.size() / 2)}), Kind::truncated);
    EXPECT_EQ(kindOf({jpeg.begin(), jpeg.end() - 2}), Kind::truncated) << "no end-of-image marker";
    EXPECT_EQ(kindOf({png.begin(), png.begin() + long(png.size() / 2)}), Kind::truncated);
    EXPECT_EQ(kindOf({png.begin(), png.end() - 12}), Kind::truncated) << "no IEND";
    EXPECT_EQ(kindOf({png.begin(), png.begin() + 20}), Kind::truncated);

    EXPECT_EQ(kindOf(png, 64 * 48 - 1), Kind::tooLarge);

    // A PNG whose image data fails its checksum.
    auto broken = png;
    broken[broken.size() - 20] ^= 0xFF;
    EXPECT_EQ(kindOf(broken), Kind::corrupt);
}

// Headers that claim gigapixels are refused from the header alone: nothing near that size is
// allocated (the sanitizer build would report an allocation that large).
TEST(ImageCodec, HugeDimensionsAreRefusedBeforeDecoding) {
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    bigEndian32(png, 13);
    png.insert(png.end(), {'I', 'H', 'D', 'R'});
    bigEndian32(png, 100000);
    bigEndian32(png, 100000);
    png.insert(png.end(), {8, 6, 0, 0, 0});
    bigEndian32(png, 0); // checksum, never reached
    bigEndian32(png, 0);
    png.insert(png.end(), {'I', 'E', 'N', 'D'});
    bigEndian32(png, 0);
    EXPECT_EQ(kindOf(png), Kind::tooLarge);

    std::vector<uint8_t> jpeg = {0xFF, 0xD8, 0xFF, 0xC0, 0, 11, 8, 0xFF, 0xFF, 0xFF, 0xFF, 1,    1,    0x11, 0,
                                 0xFF, 0xDA, 0,    8,    1, 1,  0, 0,    63,   0,    0x12, 0x34, 0xFF, 0xD9};
    EXPECT_EQ(kindOf(jpeg), Kind::tooLarge);

    std::vector<uint8_t> webp = {'R', 'I', 'F', 'F', 22, 0, 0, 0, 'W', 'E',  'B',  'P',  'V',  'P',  '8',
                                 'X', 10,  0,   0,   0,  0, 0, 0, 0,   0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(kindOf(webp), Kind::tooLarge);
}

// The decoder reports data that ends early only as a warning and fills the rest with grey: such
// a file is refused. So is a file far too short to hold the picture its header claims, before
// anything of that size is allocated.
TEST(ImageCodec, DataThatEndsEarlyIsRefused) {
    auto jpeg = ImageCodec::encodeJPEG(*gradient(64, 48, PixelLayout::bgrx()), 0.9);
    const size_t scan = startOfScanData(jpeg);
    ASSERT_GT(scan, 0u);
    std::vector<uint8_t> cut(jpeg.begin(), jpeg.begin() + long(scan + 20));
    cut.insert(cut.end(), {0xFF, 0xD9});
    EXPECT_EQ(kindOf(cut), Kind::truncated) << "cut 20 bytes into its data, an end marker appended";

    auto claimsMore = jpeg;
    const size_t frame = startOfFrame(claimsMore);
    ASSERT_GT(frame, 0u);
    claimsMore[frame + 5] = 16000 >> 8, claimsMore[frame + 6] = 16000 & 255; // height
    claimsMore[frame + 7] = 16000 >> 8, claimsMore[frame + 8] = 16000 & 255; // width
    EXPECT_EQ(kindOf(claimsMore), Kind::truncated) << "a 1 KB file claiming 16000 x 16000";

    std::vector<uint8_t> grey(16 * 16, 128);
    auto png = handMadePNG(16, 16, 0, grey);
    EXPECT_EQ(ImageCodec::decode(png).bitmap->width(), 16);
    auto pngClaimsMore = png;
    pngClaimsMore[16] = pngClaimsMore[20] = 0, pngClaimsMore[17] = pngClaimsMore[21] = 0;
    pngClaimsMore[18] = pngClaimsMore[22] = 16000 >> 8, pngClaimsMore[19] = pngClaimsMore[23] = 16000 & 255;
    const uint32_t crc = crc32(&pngClaimsMore[12], 17);
    for (int i = 0; i < 4; ++i)
        pngClaimsMore[29 + size_t(i)] = uint8_t(crc >> (24 - 8 * i));
    EXPECT_EQ(kindOf(pngClaimsMore), Kind::truncated);

    // Image data whose compressed stream stops after half the rows.
    auto halfData = handMadePNG(16, 8, 0, std::vector<uint8_t>(16 * 8, 7));
    auto full = handMadePNG(16, 16, 0, grey);
    std::vector<uint8_t> header(full.begin(), full.begin() + 33);
    header.insert(header.end(), halfData.begin() + 33, halfData.end());
    EXPECT_EQ(kindOf(header), Kind::corrupt);
}

// Grey and colour images with a transparency chunk come back with alpha: the named grey level
// or colour is transparent, premultiplied to black.
TEST(ImageCodec, TransparencyChunksBecomeAlpha) {
    auto grey = ImageCodec::decode(handMadePNG(2, 1, 0, {0, 200}, {{"tRNS", {0, 0}}})).bitmap;
    ASSERT_EQ(grey->layout(), PixelLayout::bgra());
    EXPECT_EQ(std::vector<uint8_t>(grey->row(0), grey->row(0) + 8),
              (std::vector<uint8_t>{0, 0, 0, 0, 200, 200, 200, 255}));

    auto colour =
        ImageCodec::decode(handMadePNG(2, 1, 2, {10, 20, 30, 40, 50, 60}, {{"tRNS", {0, 40, 0, 50, 0, 60}}})).bitmap;
    ASSERT_EQ(colour->layout(), PixelLayout::bgra());
    EXPECT_EQ(std::vector<uint8_t>(colour->row(0), colour->row(0) + 8),
              (std::vector<uint8_t>{30, 20, 10, 255, 0, 0, 0, 0}));

    auto unused = ImageCodec::decode(handMadePNG(1, 1, 0, {90}, {{"tRNS", {0, 5}}})).bitmap;
    EXPECT_EQ(unused->layout(), PixelLayout::bgrx()) << "no pixel has the transparent level";
    auto plain = ImageCodec::decode(handMadePNG(1, 1, 0, {90})).bitmap;
    EXPECT_EQ(plain->layout(), PixelLayout::gray());
    EXPECT_EQ(plain->row(0)[0], 90);
}

// A print shop's CMYK JPEG, inks stored inverted as Adobe's files do: no cyan, full magenta, no
// yellow, no black is magenta on screen.
TEST(ImageCodec, CMYKPhotosComeOutAsRGB) {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* data = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &data, &size);
    info.image_width = 8, info.image_height = 8, info.input_components = 4, info.in_color_space = JCS_CMYK;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 100, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<uint8_t> row;
    for (int x = 0; x < 8; ++x)
        row.insert(row.end(), {255, 0, 255, 255});
    while (info.next_scanline < info.image_height) {
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::vector<uint8_t> jpeg(data, data + size);
    std::free(data);

    auto photo = ImageCodec::decode(jpeg).bitmap;
    EXPECT_EQ(photo->layout(), PixelLayout::bgrx());
    const uint8_t* p = photo->row(4) + 4 * 4;
    EXPECT_NEAR(p[2], 255, 2) << "red";
    EXPECT_NEAR(p[1], 0, 2) << "green";
    EXPECT_NEAR(p[0], 255, 2) << "blue";
}

// What the libraries have to say about a damaged but readable file stays off the console.
TEST(ImageCodec, DecoderWarningsStayOffTheConsole) {
    auto png = handMadePNG(4, 4, 0, std::vector<uint8_t>(16, 60), {{"tEXt", {'a', 0, 'b'}}});
    png[33 + 8 + 3] ^= 0xFF; // the text chunk's checksum is wrong: the library warns and skips it
    auto jpeg = ImageCodec::encodeJPEG(*gradient(16, 16, PixelLayout::bgrx()), 0.9);
    ASSERT_EQ(std::string(jpeg.begin() + 6, jpeg.begin() + 10), "JFIF");
    jpeg[11] = 3; // a JFIF version the library does not know: it warns and reads on
    testing::internal::CaptureStderr();
    const auto greyPNG = ImageCodec::decode(png);
    const auto photo = ImageCodec::decode(jpeg);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(greyPNG.bitmap->row(3)[3], 60);
    EXPECT_EQ(photo.bitmap->width(), 16);
}

TEST(ImageCodec, FilesThatCannotBeReadSaySo) {
    auto folder = std::filesystem::temp_directory_path() / "velmira-codec-test";
    std::filesystem::create_directories(folder);
    try {
        ImageCodec::decodeFile(folder / "missing.jpg");
        FAIL();
    } catch (const ImageDecodeError& error) {
        EXPECT_EQ(error.kind(), Kind::unreadable);
    }
    EXPECT_THROW(ImageCodec::decodeFile(folder), ImageDecodeError) << "a folder is not a photo";
    auto jpeg = ImageCodec::encodeJPEG(*gradient(8, 8, PixelLayout::bgrx()), 0.9);
    std::ofstream(folder / "ok.jpg", std::ios::binary)
        .write(reinterpret_cast<const char*>(jpeg.data()), long(jpeg.size()));
    EXPECT_EQ(ImageCodec::decodeFile(folder / "ok.jpg").bitmap->width(), 8);

    // A named pipe would block the open until someone writes to it; it is refused at once.
    ASSERT_EQ(::mkfifo((folder / "pipe.jpg").c_str(), 0600), 0);
    try {
        ImageCodec::decodeFile(folder / "pipe.jpg");
        FAIL();
    } catch (const ImageDecodeError& error) {
        EXPECT_EQ(error.kind(), Kind::unreadable);
        EXPECT_NE(std::string(error.what()).find("not a regular file"), std::string::npos) << error.what();
    }
    // A photo followed by far more bytes than its pixels could need is not read whole.
    {
        std::ofstream padded(folder / "padded.jpg", std::ios::binary);
        padded.write(reinterpret_cast<const char*>(jpeg.data()), long(jpeg.size()));
        padded.seekp(4 << 20);
        padded.put(0);
    }
    EXPECT_EQ(ImageCodec::decodeFile(folder / "padded.jpg").bitmap->width(), 8);
    try {
        ImageCodec::decodeFile(folder / "padded.jpg", 8 * 8);
        FAIL();
    } catch (const ImageDecodeError& error) {
        EXPECT_EQ(error.kind(), Kind::tooLarge);
    }
    std::filesystem::remove_all(folder);
}
