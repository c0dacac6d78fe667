#pragma once
// The colorization processor: a black-and-white photo back in colour at its own size, with two
// models one after the other.
//
//   photo --redrawnRGBA()--> W x H RGBA --tiles(500, 500)------------------------> source grid
//                               \--pixelBuffer()--> squeezed into 256 x 256 --> colorizer_core
//   colorizer_core's [1, 3, 256, 256] --> small colour image --> scaled to W x H --> colour grid
//   for each tile (r, c): colorizer_tail(source tile, colour tile) --> final tile
//   final tiles --mergeTiles()--> the result, W x H points at scale 1
//
// W and H are the photo's size in points; every image made here is at scale 1. The core never
// sees more than 256 x 256 pixels; the tail sees one tile of at most 500 x 500 at a time and is
// loaded afresh for every tile (nothing is cached between predictions).
//
// Failures: the core's load or prediction error reaches the completion unchanged (its ml::Error
// code and description); everything else is one of the two ColorizerError cases, and a run that
// fails on any tile delivers no image at all. The processor prints nothing.
#include "engine/ProcessingQueue.h"

#include "platform/ml/MultiArray.h"
#include "platform/ui/views/Image.h"
#include "platform/video/PixelBuffer.h"

#include <memory>
#include <optional>
#include <system_error>
#include <vector>

namespace velmira {

enum class ColorizerError : int { preprocessFailure = 0, postprocessFailure = 1 };
// Category "ColorizerError"; a code's message is the case name ("preprocessFailure").
[[nodiscard]] std::error_code make_error_code(ColorizerError error);
} // namespace velmira
template <>
struct std::is_error_code_enum<velmira::ColorizerError> : std::true_type {};
namespace velmira {

// Rows top first, each row's tiles leftmost first.
using TileGrid = std::vector<std::vector<std::shared_ptr<ui::Image>>>;

// The image cut into tiles of WIDTH x HEIGHT pixels from its top-left corner, ceil(H / HEIGHT)
// rows of ceil(W / WIDTH) tiles (W, H its point size); the last column and row keep only what
// lies inside the image. Each tile shares the image's pixels and is at scale 1. Nothing when the
// image has no bitmap or a tile would lie outside it.
[[nodiscard]] std::optional<TileGrid> tiles(const ui::Image& image, double width, double height);
// The tiles drawn at their own sizes on a transparent WIDTH x HEIGHT canvas at scale 1, tile
// (r, c) with its top-left corner at (w00 x c, h00 x r), where w00 x h00 is the size of tile
// (0, 0). Nothing for an empty grid or first row, a row shorter than the first, or no canvas.
[[nodiscard]] std::shared_ptr<ui::Image> mergeTiles(const TileGrid& grid, double width, double height);
// The image, upright, redrawn into an 8-bit RGBA (premultiplied, last) bitmap of its point size
// (each side truncated), at scale 1. Nothing when it has no bitmap or no such bitmap can be made
// (a zero side, for instance).
[[nodiscard]] std::shared_ptr<ui::Image> redrawnRGBA(const ui::Image& image);

class VLImageColorizer : public std::enable_shared_from_this<VLImageColorizer> {
public:
    // The entry. Call on the main thread on an object made with std::make_shared, one per run.
    // The completion runs once on the main queue with the colour image or the error.
    void colorizeImage(std::shared_ptr<const ui::Image> image, ProcessorCompletion<ui::Image> completion);

    // The whole pipeline, synchronous. Throws a StepError of a ColorizerError, or the core's ml::Error.
    [[nodiscard]] std::shared_ptr<ui::Image> colorize(const ui::Image& image);

    // The steps of colorize(), each throwing a StepError of the one ColorizerError named.
    struct Preprocessed {
        TileGrid sourceTiles;                            // of the RGBA-redrawn photo
        std::shared_ptr<video::PixelBuffer> smallBuffer; // the whole photo squeezed into 256 x 256
    };
    // preprocessFailure, at once for a photo whose result could not be saved
    // (engine/SaveableSize.h).
    Preprocessed preprocessForColorizing(const ui::Image& image);
    // The core's [1, 3, h, w] RGB output scaled to WIDTH x HEIGHT and cut into tiles;
    // preprocessFailure.
    TileGrid upscaleSmallResult(const std::shared_ptr<ml::MultiArray>& array, double width, double height);
    // The tail on each pair of tiles, the results merged on a WIDTH x HEIGHT canvas;
    // postprocessFailure.
    [[nodiscard]] std::shared_ptr<ui::Image> colorizeTiles(const TileGrid& sourceTiles, const TileGrid& colourTiles,
                                                           double width, double height);
    // How both preprocessing steps scale a buffer: the whole SOURCE into a new WIDTH x HEIGHT
    // buffer of its format, carrying its attachments; a StepError of ERROR when no such buffer
    // can be made or the scaling fails (the scaling's console line printed).
    [[nodiscard]] static std::shared_ptr<video::PixelBuffer> resized(video::PixelBuffer& source, int width, int height,
                                                                     ColorizerError error);
};

} // namespace velmira
