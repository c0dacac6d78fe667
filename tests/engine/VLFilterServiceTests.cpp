// The adjust filters: neutral values leave the picture, each value reaches its own key, and a
// failure anywhere gives back the untouched input object.
#include "engine/VLFilterService.h"

#include "platform/filters/Context.h"
#include "platform/filters/Filter.h"
#include "platform/filters/Keys.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <thread>

namespace velmira {

namespace {

// 24 x 16 pixels of varied colour with some sharp edges.
std::shared_ptr<const filters::Image> picture() {
    filters::Pixels p(24, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 24; ++x)
            p.set(x, y,
                  {float((x * 37 + y * 11) % 256) / 255, float((x / 4 + y / 4) % 2) * 0.8f + 0.1f,
                   float((y * 53) % 256) / 255, 1});
    auto bitmap = filters::Context().createBitmap(*filters::Image::withPixels(p), {0, 0, 24, 16});
    return filters::Image::withBitmap(bitmap); // 8-bit values, as a photo has
}

std::shared_ptr<const gfx::Bitmap> render(const filters::Image& image) {
    return filters::Context().createBitmap(image, {0, 0, 24, 16});
}

bool sameBytes(const gfx::Bitmap& a, const gfx::Bitmap& b) {
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < 4 * a.width(); ++x)
            if (a.row(y)[x] != b.row(y)[x])
                return false;
    return true;
}

// The red, green and blue bytes of every pixel alike (a grey picture), and whether all pixels are.
bool isGrey(const gfx::Bitmap& b) {
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x) {
            const std::uint8_t* p = b.row(y) + 4 * x;
            if (std::abs(p[0] - p[1]) > 1 || std::abs(p[1] - p[2]) > 1)
                return false;
        }
    return true;
}
bool isFlat(const gfx::Bitmap& b) {
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < 4 * b.width(); ++x)
            if (b.row(y)[x] != b.row(0)[x % 4])
                return false;
    return true;
}

} // namespace

TEST(VLFilterService, OneSharedService) {
    VLFilterService* seen[2] = {};
    std::thread a([&] { seen[0] = &VLFilterService::shared(); }), b([&] { seen[1] = &VLFilterService::shared(); });
    a.join(), b.join();
    EXPECT_EQ(seen[0], seen[1]);
    EXPECT_EQ(seen[0], &VLFilterService::shared());
}

TEST(VLFilterService, NeutralValuesRenderLikeTheInput) {
    auto input = picture();
    auto output = VLFilterService::shared().applyFilters(input, {0, 1, 1});
    ASSERT_TRUE(output);
    EXPECT_NE(output, input); // a chain, not the input: nothing failed
    EXPECT_TRUE(sameBytes(*render(*output), *render(*input)));
}

// values[0] is the unsharp intensity, values[1] the contrast, values[2] the saturation; brightness
// stays 0 and the radius is 2.5.
TEST(VLFilterService, EachValueGoesToItsOwnKey) {
    auto input = picture();
    auto& service = VLFilterService::shared();

    auto greyOnly = render(*service.applyFilters(input, {0, 1, 0})); // saturation 0: grey, contrast kept
    EXPECT_TRUE(isGrey(*greyOnly));
    EXPECT_FALSE(isFlat(*greyOnly));
    auto noContrast = render(*service.applyFilters(input, {0, 0, 1})); // contrast 0: all mid-grey
    EXPECT_TRUE(isFlat(*noContrast));
    EXPECT_EQ(noContrast->row(0)[0], 128);

    // The whole chain, against the same filters set by hand.
    auto unsharp = filters::Filter::make("CIUnsharpMask");
    unsharp->setValue(filters::kCIInputImageKey, input);
    unsharp->setValue(filters::kCIInputRadiusKey, 2.5);
    unsharp->setValue(filters::kCIInputIntensityKey, 0.5);
    auto controls = filters::Filter::make("CIColorControls");
    controls->setValue(filters::kCIInputImageKey, unsharp->outputImage());
    controls->setValue(filters::kCIInputContrastKey, 1.2);
    controls->setValue(filters::kCIInputSaturationKey, 1.3);
    controls->setValue(filters::kCIInputBrightnessKey, 0.0);
    auto adjusted = render(*service.applyFilters(input, {0.5, 1.2, 1.3}));
    EXPECT_TRUE(sameBytes(*adjusted, *render(*controls->outputImage())));
    EXPECT_FALSE(sameBytes(*adjusted, *render(*service.applyFilters(input, {0.5, 1.3, 1.2}))));
    EXPECT_FALSE(sameBytes(*adjusted, *render(*service.applyFilters(input, {0, 1.2, 1.3}))));
}

TEST(VLFilterService, FewerThanThreeValuesReturnTheInputObject) {
    auto input = picture();
    EXPECT_EQ(VLFilterService::shared().applyFilters(input, {}), input);
    EXPECT_EQ(VLFilterService::shared().applyFilters(input, {0.5, 1.2}), input);
}

// A result is fully adjusted or the untouched input: a colour-controls failure does not hand back
// the sharpened image.
TEST(VLFilterService, AFailingStepReturnsTheInputObject) {
    auto input = picture();
    for (const char* missing : {"CIUnsharpMask", "CIColorControls"}) {
        filters::Filter::Unavailable unavailable(missing);
        EXPECT_EQ(VLFilterService::shared().applyFilters(input, {0.8, 1.2, 1.3}), input) << missing;
    }
}

} // namespace velmira
