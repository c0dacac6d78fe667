#include "platform/filters/Context.h"

#include "platform/graphics/Bitmap.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <atomic>
#include <thread>
#include <vector>

namespace filters {

namespace {

bool renderable(const gfx::Rect& rect, const Region& region) {
    return !isInfinite(rect) && !region.isEmpty() && region.area() <= Context::kMaxPixels;
}

// Premultiplied floats to bytes: alpha held to 0..1, colour to 0..alpha, then v * 255 rounded.
__attribute__((target_clones("arch=x86-64-v3", "default")))
void writeRow(const float* in, std::uint8_t* out, int width) {
    for (int i = 0; i < width; ++i, in += 4, out += 4) {
        float a = std::clamp(in[3], 0.0f, 1.0f);
        for (int c = 0; c < 3; ++c)
            out[c] = std::uint8_t(std::clamp(in[c], 0.0f, a) * 255.0f + 0.5f);
        out[3] = std::uint8_t(a * 255.0f + 0.5f);
    }
}

} // namespace

bool Context::renderTiles(const Node& node, const Region& region,
                          const std::function<void(const Region&, const Tile&)>& sink) const {
    const int tileWidth = std::max(options_.tileWidth, 1), tileHeight = std::max(options_.tileHeight, 1);
    const int columns = (region.width + tileWidth - 1) / tileWidth;
    const int rows = (region.height + tileHeight - 1) / tileHeight;
    const int tiles = columns * rows;
    int threads = options_.threads > 0 ? options_.threads : int(std::thread::hardware_concurrency());
    threads = std::clamp(threads, 1, tiles);

    std::atomic<int> next{0};
    std::atomic<bool> failed{false};
    auto work = [&] {
        try {
            Scratch scratch;
            for (int t = next++; t < tiles && !failed; t = next++) {
                int x = region.x + (t % columns) * tileWidth, y = region.y + (t / columns) * tileHeight;
                Region tile{x, y, std::min(tileWidth, region.maxX() - x), std::min(tileHeight, region.maxY() - y)};
                Scratch::Mark mark(scratch);
                Tile pixels = scratch.tile(tile.width, tile.height);
                node.render(tile, pixels, scratch);
                sink(tile, pixels);
            }
        } catch (...) {
            failed = true;
        }
    };
    std::vector<std::jthread> helpers;
    for (int i = 1; i < threads; ++i)
        helpers.emplace_back(work);
    work();
    helpers.clear(); // joins
    return !failed;
}

std::optional<Pixels> Context::renderPixels(const Image& image, const gfx::Rect& rect) const {
    Region region = Region::covering(rect);
    if (!renderable(rect, region))
        return std::nullopt;
    Pixels pixels(region.width, region.height);
    Tile all = pixels.tile();
    bool done = renderTiles(*image.node(), region, [&](const Region& tile, const Tile& source) {
        Tile target = all.sub(tile.x - region.x, tile.y - region.y, tile.width, tile.height);
        for (int y = 0; y < tile.height; ++y)
            std::copy_n(source.row(y), 4 * tile.width, target.row(y));
    });
    if (!done)
        return std::nullopt;
    return pixels;
}

std::shared_ptr<const gfx::Bitmap> Context::createBitmap(const Image& image, const gfx::Rect& rect) const {
    Region region = Region::covering(rect);
    if (!renderable(rect, region) || region.width > gfx::Bitmap::maxDimension || region.height > gfx::Bitmap::maxDimension)
        return nullptr;
    const std::size_t bytesPerRow = std::size_t(4) * region.width;
    std::shared_ptr<std::uint8_t[]> storage(new (std::nothrow) std::uint8_t[bytesPerRow * region.height]);
    if (!storage)
        return nullptr;
    bool done = renderTiles(*image.node(), region, [&](const Region& tile, const Tile& source) {
        for (int y = 0; y < tile.height; ++y) {
            std::uint8_t* row = storage.get() + (tile.y - region.y + y) * bytesPerRow + 4 * (tile.x - region.x);
            writeRow(source.row(y), row, tile.width);
        }
    });
    if (!done)
        return nullptr;
    std::shared_ptr<const std::uint8_t> pixels(storage, storage.get());
    return gfx::Bitmap::wrap(region.width, region.height, gfx::PixelLayout::rgba(), std::move(pixels), bytesPerRow);
}

} // namespace filters
