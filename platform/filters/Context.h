#pragma once
// Renders images of the filter graph. A render splits the asked rectangle into tiles and pulls
// each tile through the image's whole node tree on one thread, all cores taking tiles, with float
// pixels between the operations (see Node.h). Nothing is cached between renders.
#include "platform/filters/Image.h"
#include "platform/filters/Pixels.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Geometry.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace filters {

class Context {
public:
    struct Options {
        int threads = 0; // 0: one per core
        int tileWidth = 256, tileHeight = 128;
    };

    Context() = default; // default options
    explicit Context(Options options) : options_(options) {}

    // The largest render, in pixels.
    static constexpr std::int64_t kMaxPixels = std::int64_t(1) << 28;

    // The image's pixels over `rect` (whole pixels whose centres are inside it), as floats; nothing
    // when the rectangle is empty, unbounded or too large.
    [[nodiscard]] std::optional<Pixels> renderPixels(const Image& image, const gfx::Rect& rect) const;
    // The same as an 8-bit bitmap, R, G, B, A premultiplied (PixelLayout::rgba()), each component
    // held to 0..1 (colour to 0..alpha) and rounded; nothing when the rectangle is empty,
    // unbounded or too large, or memory runs out.
    [[nodiscard]] std::shared_ptr<const gfx::Bitmap> createBitmap(const Image& image, const gfx::Rect& rect) const;

private:
    // Renders `region` tile by tile, handing each finished tile to `sink` (from several threads
    // at once). False when a tile failed (no memory); the tiles not yet started then are skipped.
    [[nodiscard]] bool renderTiles(const Node& node, const Region& region,
                                   const std::function<void(const Region& tile, const Tile& pixels)>& sink) const;

    Options options_;
};

} // namespace filters
