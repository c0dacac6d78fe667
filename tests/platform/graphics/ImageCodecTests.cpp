// Photo files in and out: round trips, the EXIF orientation, and files that must be refused
// with a clear error before any large allocation.
#include "platform/graphics/ImageCodec.h"

#include <gtest/gtest.h>

#include <opencv2/imgcodecs.hpp>

#include <cstring>
#include <filesystem>
#include <fstream>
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
    std::vector<uint8_t> tiff = {'I', 'I', 0x2A, 0, 8, 0, 0, 0, 1, 0,             // header, one entry
                                 0x12, 0x01, 3, 0, 1, 0, 0, 0, uint8_t(orientation), 0, 0, 0, // orientation, SHORT
                                 0, 0, 0, 0};                                       // no next IFD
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
    for (Case c : {Case{6, ImageOrientation::right}, Case{8, ImageOrientation::left}, Case{3, ImageOrientation::down},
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

    std::vector<uint8_t> jpeg = {0xFF, 0xD8, 0xFF, 0xC0, 0, 11, 8, 0xFF, 0xFF, 0xFF, 0xFF, 1, 1, 0x11, 0,
                                 0xFF, 0xDA, 0, 8, 1, 1, 0, 0, 63, 0, 0x12, 0x34, 0xFF, 0xD9};
    EXPECT_EQ(kindOf(jpeg), Kind::tooLarge);

    std::vector<uint8_t> webp = {'R', 'I', 'F', 'F', 22, 0, 0, 0, 'W', 'E', 'B', 'P', 'V', 'P', '8', 'X', 10, 0, 0, 0,
                                 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(kindOf(webp), Kind::tooLarge);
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
    std::ofstream(folder / "ok.jpg", std::ios::binary).write(reinterpret_cast<const char*>(jpeg.data()), long(jpeg.size()));
    EXPECT_EQ(ImageCodec::decodeFile(folder / "ok.jpg").bitmap->width(), 8);
    std::filesystem::remove_all(folder);
}
