#include "platform/filters/Context.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace filters {

namespace {

bool renderable(const gfx::Rect& rect, const Region& region) {
    return !isInfinite(rect) && !region.isEmpty() && region.area() <= Context::kMaxPixels;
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

} // namespace filters
