// Decoding for thumbnails: a JPEG comes out at the smallest power-of-two fraction that still
// covers the asked-for side, its orientation kept; other formats and small JPEGs in full.
#include "support/PhotoFiles.h"

#include "platform/graphics/ImageCodec.h"

#include <gtest/gtest.h>

#include <fstream>
#include <unistd.h>

namespace {

TEST(ReducedDecoding, AJpegShrinksByPowersOfTwoDownToTheSideAskedForAndKeepsItsOrientation) {
    auto folder = std::filesystem::temp_directory_path() / ("velmira-reduced-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    auto jpeg = folder / "photo.jpg";
    testsupport::writePhoto(jpeg, 800, 600, 6);
    struct Case {
        int minimumSide;
        int width, height;
    } cases[] = {{0, 800, 600}, {600, 800, 600}, {300, 400, 300}, {100, 200, 150}, {1, 100, 75}, {601, 800, 600}};
    for (auto& c : cases) {
        auto decoded = gfx::ImageCodec::decodeFileReduced(jpeg, c.minimumSide);
        EXPECT_EQ(decoded.bitmap->width(), c.width) << c.minimumSide;
        EXPECT_EQ(decoded.bitmap->height(), c.height) << c.minimumSide;
        EXPECT_EQ(decoded.orientation, gfx::ImageOrientation::right);
    }
    // The reduced pixels are the photo's: the white quarter stays at the top left.
    auto small = gfx::ImageCodec::decodeFileReduced(jpeg, 1).bitmap;
    EXPECT_GT(small->row(5)[5 * 4], 200);
    EXPECT_LT(small->row(70)[95 * 4], 60);

    auto png = folder / "photo.png";
    auto bytes = gfx::ImageCodec::encodePNG(*testsupport::markedBitmap(80, 60));
    std::ofstream(png, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    EXPECT_EQ(gfx::ImageCodec::decodeFileReduced(png, 10).bitmap->width(), 80) << "only JPEGs are reduced";

    std::ofstream(folder / "cut.jpg", std::ios::binary).write("\xFF\xD8\xFF", 3);
    EXPECT_THROW(gfx::ImageCodec::decodeFileReduced(folder / "cut.jpg", 10), gfx::ImageDecodeError);
    std::filesystem::remove_all(folder);
}

} // namespace
