/*
 * Hands out memory by moving a position through a list of chunks, adding a chunk when none from
 * the current one on has room. Growing the list leaves the floats where they are, so earlier
 * pointers stay valid.
 */
#include "platform/filters/Scratch.h"

#include <algorithm>
#include <cstdint>

namespace filters {

namespace {
constexpr std::size_t kAlignFloats = 16;         // 64 bytes
constexpr std::size_t kMinChunkFloats = 1 << 20; // 4 MiB
std::size_t roundUp(std::size_t n) { return (n + kAlignFloats - 1) / kAlignFloats * kAlignFloats; }
} // namespace

float* Scratch::allocate(std::size_t count) {
    // Whole multiples of 16 keep the next start aligned: 20 floats take 32, and 0 takes 16.
    count = roundUp(std::max<std::size_t>(count, 1));
    while (chunk_ < chunks_.size()) {
        Chunk& chunk = chunks_[chunk_];
        if (chunk.capacity - used_ >= count) {
            float* p = chunk.start + used_;
            used_ += count;
            return p;
        }
        ++chunk_, used_ = 0;
    }
    Chunk chunk;
    chunk.capacity = std::max(count, kMinChunkFloats);
    chunk.memory = std::make_unique<float[]>(chunk.capacity + kAlignFloats);
    auto address = reinterpret_cast<std::uintptr_t>(chunk.memory.get());
    // Counted in floats, an address of 35 rounds up to 48, so start moves on by 13; the 16 extra
    // floats leave room for that.
    chunk.start = chunk.memory.get() + (roundUp(address / sizeof(float)) - address / sizeof(float));
    chunks_.push_back(std::move(chunk));
    chunk_ = chunks_.size() - 1;
    used_ = count;
    return chunks_.back().start;
}

Tile Scratch::tile(int width, int height) {
    std::ptrdiff_t stride = std::ptrdiff_t(roundUp(std::size_t(4) * std::max(width, 0)));
    return {allocate(std::size_t(stride) * std::max(height, 0)), stride, width, height};
}

} // namespace filters
