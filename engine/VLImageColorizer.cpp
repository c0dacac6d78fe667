#include "engine/VLImageColorizer.h"

#include "engine/EngineError.h"
#include "engine/MultiArrayImage.h"
#include "engine/MultiArrayShapes.h"
#include "engine/PixelBufferConversions.h"
#include "engine/SaveableSize.h"
#include "engine/StepError.h"
#include "engine/colorizer_core.h"
#include "engine/colorizer_tail.h"

#include "platform/foundation/EnumErrorCategory.h"
#include "platform/graphics/BitmapContext.h"
#include "platform/ui/views/ImageCanvas.h"
#include "platform/video/PixelBufferImage.h"

#include <cmath>
#include <string>

namespace velmira {

namespace {

constexpr double tileSide = 500;
constexpr int coreInputSide = 256;
// Both models give RGB in 0..255.
constexpr float colourMin = 0;
constexpr float colourMax = 255;

// Red, green, blue and a fourth byte that is not read: how pixels known to be opaque are marked,
// so that drawing them converts them straight into the target instead of compositing them.
const gfx::PixelLayout opaqueRGBA{gfx::ColorSpace::deviceRGB, gfx::kCGImageAlphaNoneSkipLast,
                                  gfx::kCGBitmapByteOrderDefault};

// The same pixels marked opaque. Only for bitmaps whose alpha is 255 throughout.
std::shared_ptr<const gfx::Bitmap> markedOpaque(const std::shared_ptr<const gfx::Bitmap>& bitmap) {
    if (!bitmap || bitmap->layout() != gfx::PixelLayout::rgba())
        return bitmap;
    return gfx::Bitmap::wrap(bitmap->width(), bitmap->height(), opaqueRGBA, bitmap->sharedData(),
                             bitmap->bytesPerRow());
}

// The model's [1, 3, h, w] RGB output as an image at scale 1.
std::shared_ptr<ui::Image> imageOfOutput(const std::optional<ml::FeatureValue>& value, ColorizerError error) {
    const auto& array = required(value ? value->multiArrayValue() : nullptr, error);
    const auto planes = required(squeezed(array), error);
    // The planar-float conversion gives alpha 255 everywhere.
    const auto bitmap = required(cgImageFromPlanarFloat(*planes, colourMin, colourMax), error);
    return required(ui::Image::make(markedOpaque(bitmap), 1), error);
}

} // namespace

std::error_code make_error_code(ColorizerError error) {
    static const foundation::EnumErrorCategory<ColorizerError> category(
        "ColorizerError", {{ColorizerError::preprocessFailure, "preprocessFailure"},
                           {ColorizerError::postprocessFailure, "postprocessFailure"}});
    return category.code(error);
}

namespace {

EngineResult<TileGrid> tryTiles(const ui::Image& image, double width, double height) {
    const auto& bitmap = image.bitmap();
    if (!bitmap)
        return EngineError("the image has no bitmap");
    if (!(width > 0) || !(height > 0))
        return EngineError("tiles must have a size");
    const gfx::Size size = image.size();
    const int rows = int(std::ceil(size.height / height));
    const int columns = int(std::ceil(size.width / width));
    TileGrid grid(size_t(std::max(rows, 0)));
    for (int r = 0; r < rows; ++r) {
        grid[r].reserve(size_t(std::max(columns, 0)));
        for (int c = 0; c < columns; ++c) {
            auto tile = bitmap->cropping(gfx::Rect{c * width, r * height, width, height});
            if (!tile)
                return EngineError("the crop of tile " + std::to_string(r) + ", " + std::to_string(c) + " failed");
            grid[r].push_back(ui::Image::make(std::move(tile), 1));
        }
    }
    return grid;
}

EngineResult<std::shared_ptr<ui::Image>> tryMergeTiles(const TileGrid& grid, double width, double height) {
    if (grid.empty() || grid.front().empty())
        return EngineError("no tiles to merge");
    const size_t columns = grid.front().size();
    for (const auto& row : grid)
        if (row.size() < columns)
            return EngineError("a row is shorter than the first");
    const gfx::Size first = grid.front().front()->size();
    const ui::ImageCanvas::Scope canvas({width, height}, false, 1);
    if (!canvas)
        return EngineError("no canvas of " + std::to_string(width) + " x " + std::to_string(height));
    for (size_t r = 0; r < grid.size(); ++r)
        for (size_t c = 0; c < columns; ++c) {
            const auto& tile = *grid[r][c];
            const gfx::Size size = tile.size();
            tile.draw(gfx::Rect{first.width * double(c), first.height * double(r), size.width, size.height});
        }
    return canvas.image();
}

EngineResult<std::shared_ptr<ui::Image>> tryRedrawnRGBA(const ui::Image& image) {
    if (!image.bitmap())
        return EngineError("the image has no bitmap");
    const gfx::Size size = image.size();
    const int width = int(size.width), height = int(size.height);
    if (width <= 0 || height <= 0 || width > gfx::Bitmap::maxDimension || height > gfx::Bitmap::maxDimension)
        return EngineError("no bitmap of " + std::to_string(width) + " x " + std::to_string(height) + " pixels");
    // The context draws into memory that the bitmap then keeps: no copy of a photo-sized bitmap.
    const size_t bytesPerRow = 4 * size_t(width);
    const auto pixels = std::make_shared<uint8_t[]>(bytesPerRow * size_t(height)); // cleared
    auto context = gfx::BitmapContext::make(pixels.get(), width, height, 8, bytesPerRow, gfx::ColorSpace::deviceRGB,
                                            gfx::kCGImageAlphaPremultipliedLast);
    if (!context)
        return EngineError("no bitmap context");
    // Drawn top-down through the image, so that a photo stored sideways comes out upright.
    context->translateBy(0, height);
    context->scaleBy(1, -1);
    image.draw(*context, gfx::Rect{0, 0, size.width, size.height});
    // An opaque photo covers every pixel with alpha 255.
    const auto bitmap = gfx::Bitmap::wrap(width, height, gfx::PixelLayout::rgba(),
                                          std::shared_ptr<const uint8_t>(pixels, pixels.get()), bytesPerRow);
    return ui::Image::make(image.bitmap()->layout().hasAlpha() ? bitmap : markedOpaque(bitmap), 1);
}

} // namespace

std::optional<TileGrid> tiles(const ui::Image& image, double width, double height) {
    return orNoValue(tryTiles(image, width, height));
}

std::shared_ptr<ui::Image> mergeTiles(const TileGrid& grid, double width, double height) {
    return orNothing(tryMergeTiles(grid, width, height));
}

std::shared_ptr<ui::Image> redrawnRGBA(const ui::Image& image) { return orNothing(tryRedrawnRGBA(image)); }

std::shared_ptr<video::PixelBuffer> VLImageColorizer::resized(video::PixelBuffer& source, int width, int height,
                                                              ColorizerError error) {
    // A failed scaling gives no buffer (after its line), so the model never sees unwritten pixels.
    return required(resizePixelBuffer(source, width, height), error);
}

void VLImageColorizer::colorizeImage(std::shared_ptr<const ui::Image> image,
                                     ProcessorCompletion<ui::Image> completion) {
    runOnProcessingQueue<ui::Image>(
        shared_from_this(),
        [self = this, image = std::move(image)] {
            // Nothing to redraw fails where redrawing it would.
            return self->colorize(*required(image, ColorizerError::preprocessFailure));
        },
        std::move(completion));
}

std::shared_ptr<ui::Image> VLImageColorizer::colorize(const ui::Image& image) {
    const gfx::Size size = image.size();
    auto [sourceTiles, smallBuffer] = preprocessForColorizing(image);

    std::shared_ptr<ml::MultiArray> smallColour;
    {
        // Load and prediction errors are thrown on as they are.
        const colorizer_core core(ml::ModelConfiguration{});
        const auto output = core.prediction(colorizer_coreInput(std::move(smallBuffer)), ml::PredictionOptions{});
        const auto value = output.featureValue("colorized_small_image");
        smallColour = required(value ? value->multiArrayValue() : nullptr, ColorizerError::preprocessFailure);
    } // the core is released before the tiles are worked on

    auto colourTiles = upscaleSmallResult(smallColour, size.width, size.height);
    smallColour.reset();
    return colorizeTiles(sourceTiles, colourTiles, size.width, size.height);
}

VLImageColorizer::Preprocessed VLImageColorizer::preprocessForColorizing(const ui::Image& image) {
    constexpr auto error = ColorizerError::preprocessFailure;
    // The result has the photo's truncated size in points as its pixels: one that could not be
    // saved is refused before any work.
    const gfx::Size size = image.size();
    if (!isSaveableSize({std::floor(size.width), std::floor(size.height)}))
        throw StepError(error);
    return runStep(error, [&] {
        const auto redrawn = required(redrawnRGBA(image), error);
        auto grid = required(tiles(*redrawn, tileSide, tileSide), error);
        const auto photoBuffer = required(pixelBuffer(*redrawn), error);
        // The whole photo squeezed into the square: the aspect ratio is not kept.
        auto smallBuffer = resized(*photoBuffer, coreInputSide, coreInputSide, error);
        return Preprocessed{std::move(*grid), std::move(smallBuffer)};
    });
}

TileGrid VLImageColorizer::upscaleSmallResult(const std::shared_ptr<ml::MultiArray>& array, double width,
                                              double height) {
    constexpr auto error = ColorizerError::preprocessFailure;
    return runStep(error, [&] {
        const auto planes = required(array ? squeezed(array) : nullptr, error);
        const auto smallImage = required(
            ui::Image::make(required(cgImageFromPlanarFloat(*planes, colourMin, colourMax), error), 1), error);
        const auto smallBuffer = required(pixelBuffer(*smallImage), error);
        const auto bigBuffer = resized(*smallBuffer, int(width), int(height), error);
        std::shared_ptr<const gfx::Bitmap> bitmap;
        if (video::createImageFromPixelBuffer(*bigBuffer, bitmap) != video::kCVReturnSuccess)
            throw StepError(error);
        const auto colourImage = required(ui::Image::make(required(std::move(bitmap), error), 1), error);
        return std::move(*required(tiles(*colourImage, tileSide, tileSide), error));
    });
}

std::shared_ptr<ui::Image> VLImageColorizer::colorizeTiles(const TileGrid& sourceTiles, const TileGrid& colourTiles,
                                                           double width, double height) {
    constexpr auto error = ColorizerError::postprocessFailure;
    return runStep(error, [&] {
        if (sourceTiles.empty() || sourceTiles.size() != colourTiles.size()
            || sourceTiles.front().size() != colourTiles.front().size())
            throw StepError(error);
        const size_t rows = sourceTiles.size(), columns = sourceTiles.front().size();
        TileGrid finalTiles;
        finalTiles.reserve(rows);
        for (size_t r = 0; r < rows; ++r) {
            std::vector<std::shared_ptr<ui::Image>> row;
            row.reserve(columns);
            for (size_t c = 0; c < columns; ++c) {
                // A row shorter than the first throws std::out_of_range here, which fails the run.
                auto image = required(pixelBuffer(*sourceTiles[r].at(c)), error);
                auto ab = required(pixelBuffer(*colourTiles[r].at(c)), error);
                // Loaded for this tile only; its own error is dropped for postprocessFailure.
                const colorizer_tail tail(ml::ModelConfiguration{});
                const auto output = tail.prediction(colorizer_tailInput(std::move(image), std::move(ab)),
                                                    ml::PredictionOptions{});
                row.push_back(imageOfOutput(output.featureValue("colorized_image"), error));
            }
            finalTiles.push_back(std::move(row));
        }
        return required(mergeTiles(finalTiles, width, height), error);
    });
}

} // namespace velmira
