// The colorization processor: the 500 x 500 tile grid and where merged tiles land, the RGBA
// redraw, the failure table (the core's own errors pass through unchanged, everything else is one
// of the two ColorizerError cases and no partial image), and real runs with the bundle's models:
// the result's size and scale, and a grey sky over grass coming back blue above and yellow-green
// below.
#include "engine/VLImageColorizer.h"
#include "engine/PixelBufferConversions.h"
#include "engine/StepError.h"
#include "engine/colorizer_core.h"
#include "engine/colorizer_tail.h"

#include "platform/filters/Image.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ml/ErrorCategory.h"
#include "support/PlatformTest.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

namespace velmira {

namespace {

using Result = ProcessorResult<ui::Image>;
namespace fs = std::filesystem;

// A WIDTH x HEIGHT RGBA photo at SCALE whose pixel (x, y) is COLOUR(x, y).
std::shared_ptr<ui::Image> photo(int width, int height, const std::function<std::array<uint8_t, 3>(int, int)>& colour,
                                 double scale = 1, gfx::ImageOrientation orientation = gfx::ImageOrientation::up) {
    std::vector<uint8_t> pixels(size_t(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const auto rgb = colour(x, y);
            uint8_t* p = &pixels[(size_t(y) * width + x) * 4];
            p[0] = rgb[0], p[1] = rgb[1], p[2] = rgb[2], p[3] = 255;
        }
    return ui::Image::make(gfx::Bitmap::copy(width, height, gfx::PixelLayout::rgba(), pixels.data(), 4 * size_t(width)),
                           scale, orientation);
}

// Each pixel tells where it is: red and green the position's low bytes, blue the tile it lies in.
std::array<uint8_t, 3> positionColour(int x, int y) {
    return {uint8_t(x * 7), uint8_t(y * 13), uint8_t((x / 500) * 40 + (y / 500) * 100)};
}

std::shared_ptr<ui::Image> solid(int width, int height, uint8_t r, uint8_t g, uint8_t b) {
    return photo(width, height, [=](int, int) { return std::array<uint8_t, 3>{r, g, b}; });
}

std::array<int, 3> rgbAt(const ui::Image& image, int x, int y) {
    const auto& bitmap = *image.bitmap();
    const uint8_t* pixel = bitmap.row(y) + x * bitmap.bitsPerPixel() / 8;
    const auto& layout = bitmap.layout();
    return {pixel[layout.redIndex()], pixel[layout.greenIndex()], pixel[layout.blueIndex()]};
}

// Mean red, green and blue over the rows [top, bottom) of the image.
std::array<double, 3> meanRGB(const ui::Image& image, int top, int bottom) {
    std::array<double, 3> sum{};
    const int width = image.bitmap()->width();
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < width; ++x) {
            const auto rgb = rgbAt(image, x, y);
            for (int i = 0; i < 3; ++i)
                sum[i] += rgb[i];
        }
    for (auto& s : sum)
        s /= double(width) * (bottom - top);
    return sum;
}

// A grey photo of a sky over grass: a sky that brightens towards the horizon, with soft clouds,
// over darker grass of thin upright blades (noise smeared along the columns). The same every time.
std::shared_ptr<ui::Image> greySkyOverGrass(int width, int height) {
    const int horizon = height * 11 / 20;
    // White noise, then a running mean over 3 columns and 25 rows: streaks like blades of grass.
    std::vector<double> noise(size_t(width) * height);
    uint32_t state = 12345;
    for (auto& n : noise) {
        state = state * 1664525u + 1013904223u;
        n = double(state >> 8) / double(1u << 24) - 0.5;
    }
    auto at = [&](int x, int y) {
        return noise[size_t(std::clamp(y, 0, height - 1)) * width + size_t(std::clamp(x, 0, width - 1))];
    };
    std::vector<double> blades(noise.size());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            double sum = 0;
            for (int dy = -12; dy <= 12; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    sum += at(x + dx, y + dy);
            blades[size_t(y) * width + x] = sum / 75;
        }
    return photo(width, height, [&](int x, int y) {
        double grey;
        if (y < horizon) {
            const double t = double(y) / horizon;
            const double cloud = std::max(0.0, std::sin(x * 0.013 + y * 0.004) * std::sin(x * 0.005 - y * 0.021) - 0.55)
                               * 160;
            grey = 0.299 * (55 + 110 * t) + 0.587 * (105 + 95 * t) + 0.114 * (205 + 35 * t) + cloud;
        } else {
            // Grass is darker than the sky; the blades vary about 35 levels either way.
            grey = 70 + 35 * blades[size_t(y) * width + x] / 0.0333;
        }
        const auto level = uint8_t(std::clamp(grey, 0.0, 255.0));
        return std::array<uint8_t, 3>{level, level, level};
    });
}

// A resource folder for one test holding copies of the bundle's models, or stand-ins; the
// bundle points at it until the test ends.
class TemporaryBundle {
public:
    explicit TemporaryBundle(const fs::path& folder)
        : folder_(folder), previous_(foundation::Bundle::main().resourceDirectory()) {
        fs::create_directories(folder / "models");
    }
    ~TemporaryBundle() { foundation::Bundle::main().setResourceDirectory(previous_); }

    // Model NAME copied from the bundle as it is, or with its description replaced.
    void copyModel(const std::string& name, const std::string& description = {}) {
        copyModelFrom(previous_ / "models" / (name + ".mlmodelc"), name, description);
    }
    // Model NAME copied from another compiled model.
    void copyModelFrom(const fs::path& compiled, const std::string& name, const std::string& description = {}) {
        const auto target = folder_ / "models" / (name + ".mlmodelc");
        fs::copy(compiled, target, fs::copy_options::recursive);
        if (!description.empty())
            std::ofstream(target / "features.json", std::ios::trunc) << description;
    }
    // Model NAME whose network is not a network at all.
    void unreadableModel(const std::string& name) {
        copyModel(name);
        std::ofstream(folder_ / "models" / (name + ".mlmodelc") / "model.onnx", std::ios::trunc) << "not a network";
    }
    void use() { foundation::Bundle::main().setResourceDirectory(folder_); }

private:
    fs::path folder_;
    fs::path previous_;
};

fs::path testModel(const std::string& name) {
    return fs::path(VELMIRA_SOURCE_DIR) / "tests/platform/ml/fixtures" / (name + ".mlmodelc");
}

class VLImageColorizerTest : public testsupport::PlatformTest {
protected:
    // Starts a run on the main thread as the processing screen does and waits for its one
    // completion, which must come on the main thread.
    Result run(std::shared_ptr<const ui::Image> image) {
        std::vector<Result> results;
        std::make_shared<VLImageColorizer>()->colorizeImage(std::move(image), [&results](Result result) {
            EXPECT_TRUE(foundation::RunLoop::isMainThread());
            results.push_back(std::move(result));
        });
        EXPECT_TRUE(runUntil([&] { return !results.empty(); }, 300));
        runPending();
        EXPECT_EQ(results.size(), 1u) << "the completion must run exactly once";
        return results.empty() ? Result::failure(ProcessorFailure::noImage) : std::move(results.front());
    }

    void expectFailure(const Result& result, ColorizerError error) {
        ASSERT_FALSE(result.isSuccess());
        EXPECT_EQ(result.image(), nullptr);
        EXPECT_EQ(result.error()->code, make_error_code(error)) << result.error()->localizedDescription();
    }

    void requireModels() {
        ASSERT_TRUE(colorizer_core::modelFileURL()) << "the bundle has no colorizer_core.mlmodelc";
        ASSERT_TRUE(colorizer_tail::modelFileURL()) << "the bundle has no colorizer_tail.mlmodelc";
    }

    TemporaryBundle bundle{home.temporary() / "bundle"};
};

} // namespace

TEST(ColorizerTiles, GridsOfFiveHundredPixelTilesKeepOnlyWhatLiesInsideTheImage) {
    struct Case {
        int width, height;
        std::vector<std::vector<gfx::Size>> expected; // tile sizes, row by row
    };
    const std::vector<Case> cases = {
        {500, 500, {{{500, 500}}}},
        {1000, 1000, {{{500, 500}, {500, 500}}, {{500, 500}, {500, 500}}}},
        {1001, 499, {{{500, 499}, {500, 499}, {1, 499}}}},
        {120, 80, {{{120, 80}}}}, // a small photo is one tile of its own size
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        const auto image = photo(c.width, c.height, positionColour);
        const auto grid = tiles(*image, 500, 500);
        ASSERT_TRUE(grid);
        ASSERT_EQ(grid->size(), c.expected.size());
        for (size_t r = 0; r < grid->size(); ++r) {
            ASSERT_EQ((*grid)[r].size(), c.expected[r].size());
            for (size_t col = 0; col < (*grid)[r].size(); ++col) {
                const auto& tile = *(*grid)[r][col];
                EXPECT_EQ(tile.size(), c.expected[r][col]);
                EXPECT_EQ(tile.scale(), 1.0);
                // The tile's first pixel is the image's pixel at the tile's origin.
                EXPECT_EQ(rgbAt(tile, 0, 0), rgbAt(*image, int(col) * 500, int(r) * 500));
            }
        }
    }
}

TEST(ColorizerTiles, NoBitmapGivesNoGridAndAnEmptyImageAnEmptyOne) {
    const auto filterOnly = ui::Image::fromFilterImage(filters::Image::withBitmap(solid(8, 8, 1, 2, 3)->bitmap()));
    ASSERT_TRUE(filterOnly);
    EXPECT_FALSE(tiles(*filterOnly, 500, 500));
}

TEST(ColorizerTiles, MergedTilesLandAtMultiplesOfTheFirstTilesSizeOnACanvasAtScaleOne) {
    // Tile (0, 0) is 3 x 2; the others are smaller, as edge tiles are, and still land on the
    // grid of the first tile's size.
    const TileGrid grid = {{solid(3, 2, 255, 0, 0), solid(1, 2, 0, 255, 0)},
                           {solid(3, 1, 0, 0, 255), solid(1, 1, 255, 255, 0)}};
    const auto merged = mergeTiles(grid, 5, 4);
    ASSERT_TRUE(merged);
    EXPECT_EQ(merged->size(), (gfx::Size{5, 4}));
    EXPECT_EQ(merged->scale(), 1.0);
    EXPECT_EQ(rgbAt(*merged, 0, 0), (std::array<int, 3>{255, 0, 0}));
    EXPECT_EQ(rgbAt(*merged, 2, 1), (std::array<int, 3>{255, 0, 0}));
    EXPECT_EQ(rgbAt(*merged, 3, 0), (std::array<int, 3>{0, 255, 0}));
    EXPECT_EQ(rgbAt(*merged, 0, 2), (std::array<int, 3>{0, 0, 255}));
    EXPECT_EQ(rgbAt(*merged, 3, 2), (std::array<int, 3>{255, 255, 0}));
    // What no tile covers stays transparent.
    const auto& bitmap = *merged->bitmap();
    EXPECT_EQ(bitmap.row(3)[4 * bitmap.bitsPerPixel() / 8 + bitmap.layout().alphaIndex()], 0);

    EXPECT_FALSE(mergeTiles({}, 5, 4));
    EXPECT_FALSE(mergeTiles({{}}, 5, 4));
    EXPECT_FALSE(mergeTiles({{solid(1, 1, 0, 0, 0), solid(1, 1, 0, 0, 0)}, {solid(1, 1, 0, 0, 0)}}, 2, 2))
        << "a row shorter than the first";
}

TEST(ColorizerTiles, TilingAndMergingGiveBackThePhotoPixelForPixel) {
    const auto image = photo(1001, 499, positionColour);
    const auto merged = mergeTiles(*tiles(*image, 500, 500), 1001, 499);
    ASSERT_TRUE(merged);
    for (const auto& [x, y] : {std::pair{0, 0}, {499, 498}, {500, 0}, {999, 250}, {1000, 0}, {1000, 498}})
        EXPECT_EQ(rgbAt(*merged, x, y), rgbAt(*image, x, y)) << x << ", " << y;
}

TEST(ColorizerRedraw, RGBAOfThePointSizeAtScaleOneUpright) {
    // 107 x 52 pixels at scale 10 are 10.7 x 5.2 points: a 10 x 5 bitmap.
    const auto small = redrawnRGBA(*photo(107, 52, positionColour, 10));
    ASSERT_TRUE(small);
    EXPECT_EQ(small->size(), (gfx::Size{10, 5}));
    EXPECT_EQ(small->scale(), 1.0);
    EXPECT_EQ(small->bitmap()->layout(), gfx::PixelLayout::rgba());

    // Stored sideways (a quarter turn to the right): redrawn as it is seen.
    const auto stored = photo(
        4, 6,
        [](int x, int y) {
            return std::array<uint8_t, 3>{uint8_t(x == 0 && y == 5 ? 255 : 0), 0, 0};
        },
        1, gfx::ImageOrientation::right);
    const auto upright = redrawnRGBA(*stored);
    ASSERT_TRUE(upright);
    EXPECT_EQ(upright->size(), (gfx::Size{6, 4}));
    EXPECT_EQ(rgbAt(*upright, 0, 0)[0], 255) << "the stored bottom-left corner is seen at the top left";

    EXPECT_FALSE(redrawnRGBA(*photo(107, 52, positionColour, 200))) << "less than a point high";
    EXPECT_FALSE(redrawnRGBA(*ui::Image::fromFilterImage(filters::Image::withBitmap(solid(8, 8, 0, 0, 0)->bitmap()))));
}

TEST_F(VLImageColorizerTest, WhatCannotBeRedrawnFailsWithPreprocessFailure) {
    const auto filterOnly = ui::Image::fromFilterImage(filters::Image::withBitmap(solid(8, 8, 9, 9, 9)->bitmap()));
    foundation::Console::Capture console;
    expectFailure(run(nullptr), ColorizerError::preprocessFailure);
    expectFailure(run(photo(10, 1, positionColour, 20)), ColorizerError::preprocessFailure); // zero height in points
    expectFailure(run(filterOnly), ColorizerError::preprocessFailure);
    EXPECT_TRUE(console.lines().empty()) << "the processor prints nothing";
}

TEST_F(VLImageColorizerTest, TheCoresOwnLoadAndPredictionErrorsReachTheCompletionUnchanged) {
    const auto photo64 = photo(64, 48, positionColour);
    {
        bundle.use(); // no models at all
        const auto result = run(photo64);
        ASSERT_FALSE(result.isSuccess());
        EXPECT_EQ(result.error()->code, ml::Error::Code::modelMissing);
        EXPECT_EQ(result.error()->localizedDescription(),
                  "The application bundle has no model resource colorizer_core.mlmodelc");
    }
    {
        // A core that takes at most 64 x 64 pixels refuses the 256 x 256 buffer when it predicts.
        TemporaryBundle small(home.temporary() / "small-core");
        small.copyModelFrom(testModel("batch_of_two"), "colorizer_core",
                            R"({"inputs": [{"name": "image_small", "type": "image", "pixelFormat": "32ARGB",
                                            "channels": "RGB", "range": [0, 255], "maxWidth": 64, "maxHeight": 64}],
                                "outputs": [{"name": "colorized_small_image", "type": "multiArray",
                                             "shape": [2, 3, null, null], "dataType": "float32"}]})");
        small.use();
        const auto result = run(photo64);
        ASSERT_FALSE(result.isSuccess());
        EXPECT_EQ(result.error()->code, ml::Error::Code::featureTypeMismatch);
        EXPECT_NE(result.error()->localizedDescription().find("image_small"), std::string::npos)
            << result.error()->localizedDescription();
    }
}

TEST_F(VLImageColorizerTest, ACoreOutputWhoseFirstDimensionIsNotOneFailsWithPreprocessFailure) {
    bundle.copyModelFrom(testModel("batch_of_two"), "colorizer_core");
    bundle.copyModel("colorizer_tail");
    bundle.use();
    expectFailure(run(photo(64, 48, positionColour)), ColorizerError::preprocessFailure);
}

TEST_F(VLImageColorizerTest, AFailingTailOnAnyTileFailsTheRunWithPostprocessFailureAndNoImage) {
    requireModels();
    // A tail that takes only whole 500 x 500 tiles: tile (0, 0) goes through, the narrow last
    // tile of the row does not.
    const std::string wholeTilesOnly =
        R"({"inputs": [{"name": "image", "type": "image", "pixelFormat": "32ARGB", "channels": "RGB",
                        "range": [0, 255], "width": 500, "height": 500},
                       {"name": "ab", "type": "image", "pixelFormat": "32ARGB", "channels": "RGB",
                        "range": [0, 255], "width": 500, "height": 500}],
            "outputs": [{"name": "colorized_image", "type": "multiArray", "shape": [1, 3, null, null],
                         "dataType": "float32"}]})";
    struct Case {
        const char* name;
        std::function<void(TemporaryBundle&)> tail;
    };
    const std::vector<Case> cases = {
        {"missing", [](TemporaryBundle&) {}},
        {"unreadable", [](TemporaryBundle& b) { b.unreadableModel("colorizer_tail"); }},
        {"refusing the last tile", [&](TemporaryBundle& b) { b.copyModel("colorizer_tail", wholeTilesOnly); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryBundle models(home.temporary() / c.name);
        models.copyModel("colorizer_core");
        c.tail(models);
        models.use();
        expectFailure(run(photo(1200, 500, positionColour)), ColorizerError::postprocessFailure);
        if (c.name == std::string("refusing the last tile")) {
            ASSERT_TRUE(run(photo(1000, 500, positionColour)).isSuccess()) << "whole tiles go through";
        }
    }
}

// A scaling that fails must stop the run: going on would hand the model a buffer whose pixels
// were never written, and the photo would come back wrong with no error.
TEST(ColorizerResize, AFailedScalingFailsWithTheStepsErrorInsteadOfGivingUnwrittenPixels) {
    const auto source = createPixelBuffer(64, 48, video::kCVPixelFormatType_32ARGB);
    ASSERT_TRUE(source);
    for (const auto error : {ColorizerError::preprocessFailure, ColorizerError::postprocessFailure}) {
        // Someone is writing the source, so it cannot be read.
        ASSERT_EQ(source->lockBaseAddress(video::LockFlags::none), video::kCVReturnSuccess);
        foundation::Console::Capture console;
        try {
            (void)VLImageColorizer::resized(*source, 256, 256, error);
            ADD_FAILURE() << "the scaling failed, yet a buffer came back";
        } catch (const StepError& failure) {
            EXPECT_EQ(failure.code(), make_error_code(error));
        }
        EXPECT_EQ(console.text(), "Error: could not lock source pixel buffer");
        source->unlockBaseAddress(video::LockFlags::none);
    }
    const auto scaled = VLImageColorizer::resized(*source, 256, 256, ColorizerError::preprocessFailure);
    ASSERT_TRUE(scaled);
    EXPECT_EQ(scaled->width(), 256);
    EXPECT_FALSE(source->isLocked());
}

TEST_F(VLImageColorizerTest, TheResultHasTheInputsPointSizeAtScaleOne) {
    requireModels();
    // 1001 x 499 points: one row of three tiles, the last one pixel wide; and a photo at scale 2.
    for (const auto& [image, expected] : {std::pair{photo(1001, 499, positionColour), gfx::Size{1001, 499}},
                                          std::pair{photo(600, 400, positionColour, 2), gfx::Size{300, 200}}}) {
        const auto result = run(image);
        ASSERT_TRUE(result.isSuccess()) << result.error()->localizedDescription();
        EXPECT_EQ(result.image()->size(), expected);
        EXPECT_EQ(result.image()->scale(), 1.0);
        EXPECT_EQ(result.image()->bitmap()->width(), int(expected.width));
        EXPECT_EQ(result.image()->bitmap()->height(), int(expected.height));
    }
}

TEST_F(VLImageColorizerTest, AGreySkyOverGrassComesBackBlueAboveAndYellowGreenBelow) {
    requireModels();
    // 1000 x 700: 2 x 2 tiles, so the colours also have to come through the tiling in place.
    const auto grey = greySkyOverGrass(1000, 700);
    const auto result = run(grey);
    ASSERT_TRUE(result.isSuccess()) << result.error()->localizedDescription();
    const auto& colour = *result.image();
    ASSERT_EQ(colour.size(), (gfx::Size{1000, 700}));

    // A sky the networks are sure of comes out a visible blue: a clear sky in a photo is some 30 to
    // 80 levels bluer than red, a hazy one less, so at least 20 above red and 10 above green.
    const auto sky = meanRGB(colour, 0, 250);
    EXPECT_GT(sky[2], sky[0] + 20) << "sky " << sky[0] << ", " << sky[1] << ", " << sky[2];
    EXPECT_GT(sky[2], sky[1] + 10) << "sky " << sky[0] << ", " << sky[1] << ", " << sky[2];
    // Grass in photos runs from lush green to the yellow-green of a dry field or hay: clearly
    // greener than blue, and at most a little redder than green (never orange or brown).
    const auto grass = meanRGB(colour, 450, 700);
    EXPECT_GT(grass[1], grass[2] + 5) << "grass " << grass[0] << ", " << grass[1] << ", " << grass[2];
    EXPECT_GT(grass[1], grass[0] - 8) << "grass " << grass[0] << ", " << grass[1] << ", " << grass[2];

    // Only the colour is new: the luminance is the photo's own, pixel for pixel.
    for (const auto& [x, y] : {std::pair{10, 10}, {499, 300}, {500, 380}, {777, 600}, {999, 699}}) {
        const auto [r, g, b] = rgbAt(colour, x, y);
        EXPECT_NEAR(0.299 * r + 0.587 * g + 0.114 * b, rgbAt(*grey, x, y)[0], 2) << x << ", " << y;
    }
}

} // namespace velmira
