#pragma once
// Photo files for tests and benchmarks: a JPEG of a given size, stored with an EXIF orientation
// when asked, whose pixels tell where they are (red grows to the right, green downwards, and
// the top-left quarter is white), so a test can see which way round an image reads.
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/ImageCodec.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <vector>

namespace testsupport {

inline std::shared_ptr<const gfx::Bitmap> markedBitmap(int width, int height) {
    std::vector<uint8_t> pixels(size_t(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = &pixels[(size_t(y) * width + x) * 4];
            bool corner = x < width / 2 && y < height / 2;
            p[0] = corner ? 255 : 0;                                          // blue
            p[1] = corner ? 255 : uint8_t(y * 255 / std::max(1, height - 1)); // green
            p[2] = corner ? 255 : uint8_t(x * 255 / std::max(1, width - 1));  // red
            p[3] = 255;
        }
    return gfx::Bitmap::copy(width, height, gfx::PixelLayout::bgrx(), pixels.data(), size_t(width) * 4);
}

// Writes the JPEG; EXIFORIENTATION 1 to 8 adds an EXIF block saying it (0: none).
inline void writePhoto(const std::filesystem::path& path, int width, int height, int exifOrientation = 0,
                       double quality = 0.9) {
    auto jpeg = gfx::ImageCodec::encodeJPEG(*markedBitmap(width, height), quality);
    if (jpeg.empty())
        throw std::runtime_error("cannot encode a test photo");
    if (exifOrientation) {
        std::vector<uint8_t> tiff = {
            'I', 'I', 0x2A, 0, 8, 0, 0, 0, 1, 0, 0x12, 0x01, 3, 0, 1, 0, 0, 0, uint8_t(exifOrientation),
            0,   0,   0,    0, 0, 0, 0};
        std::vector<uint8_t> segment = {0xFF, 0xE1, 0, 0, 'E', 'x', 'i', 'f', 0, 0};
        segment.insert(segment.end(), tiff.begin(), tiff.end());
        segment[2] = uint8_t((segment.size() - 2) >> 8);
        segment[3] = uint8_t(segment.size() - 2);
        jpeg.insert(jpeg.begin() + 2, segment.begin(), segment.end());
    }
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(jpeg.data()), std::streamsize(jpeg.size()));
}

} // namespace testsupport
