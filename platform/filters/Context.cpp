#include "platform/filters/Context.h"

#include "platform/foundation/ProcessorCores.h"

#include "platform/filters/PixelLoop.h"
#include "platform/filters/WorkerPool.h"
#include "platform/graphics/Bitmap.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <utility>

#include <sys/mman.h>

namespace filters {

namespace {

bool renderable(const gfx::Rect& rect, const Region& region) {
    return !isInfinite(rect) && !region.isEmpty() && region.area() <= Context::kMaxPixels;
}

// Memory for a rendered bitmap. Touching fresh memory costs a page fault per page, which for a
// photo-sized bitmap costs more than rendering it; large pages cut the faults 512-fold, and the
// block of the last large bitmap released is kept for the next one of its size (a preview redrawn
// on every slider change renders into the memory of the one it replaces).
class LargeBlocks {
public:
    static constexpr std::size_t kLargePage = std::size_t(2) << 20;

    static std::shared_ptr<std::uint8_t> take(std::size_t bytes) {
        const std::size_t rounded = (bytes + kLargePage - 1) / kLargePage * kLargePage;
        std::uint8_t* memory = nullptr;
        {
            std::lock_guard lock(mutex());
            if (kept().memory && kept().bytes == rounded)
                memory = std::exchange(kept().memory, nullptr);
        }
        if (!memory) {
            memory = static_cast<std::uint8_t*>(std::aligned_alloc(kLargePage, rounded));
            if (!memory)
                return nullptr;
            ::madvise(memory, rounded, MADV_HUGEPAGE); // only advice: without large pages it still works
        }
        return std::shared_ptr<std::uint8_t>(memory, [rounded](std::uint8_t* p) { give(p, rounded); });
    }

private:
    struct Block {
        std::uint8_t* memory = nullptr;
        std::size_t bytes = 0;
    };
    static std::mutex& mutex() {
        static std::mutex m;
        return m;
    }
    static Block& kept() {
        static Block block;
        return block;
    }
    static void give(std::uint8_t* memory, std::size_t bytes) {
        std::lock_guard lock(mutex());
        std::free(std::exchange(kept().memory, memory));
        kept().bytes = bytes;
    }
};

std::shared_ptr<std::uint8_t> allocatePixels(std::size_t bytes) {
    if (bytes >= LargeBlocks::kLargePage)
        return LargeBlocks::take(bytes);
    std::shared_ptr<std::uint8_t[]> small(new (std::nothrow) std::uint8_t[bytes]);
    return small ? std::shared_ptr<std::uint8_t>(small, small.get()) : nullptr;
}

// Premultiplied floats to bytes: alpha held to 0..1, colour to 0..alpha, then v * 255 rounded.
// Two pixels at a time in one eight-float vector: each pixel's alpha is copied across its four
// lanes, the limits are taken there, and the eight results are narrowed to bytes together. The
// comparisons are those of std::max and std::min, so every byte is what toByte gives one by one.
FILTERS_PIXEL_LOOP
void writeRow(const float* __restrict in, std::uint8_t* __restrict out, int width) {
    auto toByte = [](float v, float limit) { return std::uint8_t(std::min(std::max(v, 0.0f), limit) * 255.0f + 0.5f); };
    typedef float Floats __attribute__((vector_size(32)));
    typedef int Ints __attribute__((vector_size(32)));
    typedef std::uint8_t Bytes __attribute__((vector_size(32)));
    const Floats zero{}, one = zero + 1.0f;
    const Ints alphaOfPixel = {3, 3, 3, 3, 7, 7, 7, 7}, isAlpha = {0, 0, 0, -1, 0, 0, 0, -1};
    const Bytes lowBytes = {0, 4, 8, 12, 16, 20, 24, 28};
    int i = 0;
    for (; i + 2 <= width; i += 2) {
        Floats v;
        std::memcpy(&v, in + 4 * i, sizeof v);
        Floats a = __builtin_shuffle(v, alphaOfPixel);
        a = a < zero ? zero : a;
        a = one < a ? one : a;
        const Floats limit = isAlpha ? one : a;
        Floats x = v < zero ? zero : v;
        x = limit < x ? limit : x;
        // The low byte of each number: the numbers are 0..255 here (or a NaN's integer, low byte 0).
        const Bytes bytes = __builtin_shuffle(Bytes(__builtin_convertvector(x * 255.0f + 0.5f, Ints)), lowBytes);
        std::memcpy(out + 4 * i, &bytes, 8);
    }
    for (; i < width; ++i) {
        const float a = std::min(std::max(in[4 * i + 3], 0.0f), 1.0f);
        out[4 * i] = toByte(in[4 * i], a);
        out[4 * i + 1] = toByte(in[4 * i + 1], a);
        out[4 * i + 2] = toByte(in[4 * i + 2], a);
        out[4 * i + 3] = toByte(a, 1.0f);
    }
}

} // namespace

bool Context::renderTiles(const Node& node, const Region& region,
                          const std::function<void(const Region&, const Tile&)>& sink) const {
    const int tileWidth = std::max(options_.tileWidth, 1), tileHeight = std::max(options_.tileHeight, 1);
    const int columns = (region.width + tileWidth - 1) / tileWidth;
    const int rows = (region.height + tileHeight - 1) / tileHeight;
    WorkerPool& pool = WorkerPool::shared();
    // The cores a prediction holds meanwhile are left to it.
    const auto cores = foundation::ProcessorCores::claim(options_.threads > 0 ? options_.threads : pool.size());
    const int threads = cores.cores();

    std::atomic<bool> failed{false};
    pool.parallelFor(columns * rows, threads, [&](int t) {
        if (failed)
            return;
        // Each thread keeps its working memory from render to render.
        thread_local Scratch scratch;
        try {
            int x = region.x + (t % columns) * tileWidth, y = region.y + (t / columns) * tileHeight;
            Region tile{x, y, std::min(tileWidth, region.maxX() - x), std::min(tileHeight, region.maxY() - y)};
            Scratch::Mark mark(scratch);
            Tile pixels = scratch.tile(tile.width, tile.height);
            node.render(tile, pixels, scratch);
            sink(tile, pixels);
        } catch (...) {
            failed = true;
        }
    });
    return !failed;
}

std::optional<Pixels> Context::renderPixels(const Image& image, const gfx::Rect& rect) const {
    Region region = Region::covering(rect);
    if (!renderable(rect, region))
        return std::nullopt;
    Pixels pixels(region.width, region.height);
    Tile all = pixels.tile();
    const bool rendered = renderTiles(*image.node(), region, [&](const Region& tile, const Tile& source) {
        Tile target = all.sub(tile.x - region.x, tile.y - region.y, tile.width, tile.height);
        for (int y = 0; y < tile.height; ++y)
            std::copy_n(source.row(y), 4 * tile.width, target.row(y));
    });
    if (!rendered)
        return std::nullopt;
    return pixels;
}

std::shared_ptr<const gfx::Bitmap> Context::createBitmap(const Image& image, const gfx::Rect& rect) const {
    Region region = Region::covering(rect);
    if (!renderable(rect, region) || region.width > gfx::Bitmap::maxDimension
        || region.height > gfx::Bitmap::maxDimension)
        return nullptr;
    const std::size_t bytesPerRow = std::size_t(4) * region.width;
    std::shared_ptr<std::uint8_t> storage = allocatePixels(bytesPerRow * region.height);
    if (!storage)
        return nullptr;
    const bool rendered = renderTiles(*image.node(), region, [&](const Region& tile, const Tile& source) {
        for (int y = 0; y < tile.height; ++y) {
            std::uint8_t* row = storage.get() + (tile.y - region.y + y) * bytesPerRow + 4 * (tile.x - region.x);
            writeRow(source.row(y), row, tile.width);
        }
    });
    if (!rendered)
        return nullptr;
    return gfx::Bitmap::wrap(region.width, region.height, gfx::PixelLayout::rgba(), std::move(storage), bytesPerRow);
}

} // namespace filters
