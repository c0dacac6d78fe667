#include "platform/filters/nodes/RandomSource.h"

#include "platform/filters/PixelLoop.h"

#include <cstdint>

namespace filters::nodes {

namespace {

// An integer hash with full avalanche (every input bit flips each output bit with probability
// close to 1/2), so neighbouring positions give unrelated values.
inline std::uint32_t mix(std::uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    x ^= x >> 16;
    return x;
}

inline std::uint32_t rowKey(int y) { return mix(std::uint32_t(y) * 0x85ebca6bu + 0x165667b1u); }

// Two hashes per pixel give four 16-bit values; v is mapped to (v + 0.5) / 65536, the middle of
// its slot, so the values are uniform over (0, 1) and never exactly 0 or 1.
inline void values(std::uint32_t key, std::uint32_t x, float v[4]) {
    constexpr float scale = 1.0f / 65536, half = 0.5f / 65536;
    std::uint32_t h1 = mix(x * 0x9e3779b9u ^ key);
    std::uint32_t h2 = mix(h1 ^ 0x27d4eb2fu);
    v[0] = float(h1 & 0xffff) * scale + half;
    v[1] = float(h1 >> 16) * scale + half;
    v[2] = float(h2 & 0xffff) * scale + half;
    v[3] = float(h2 >> 16) * scale + half;
}

FILTERS_PIXEL_LOOP
void renderRow(float* out, int x0, int width, std::uint32_t key) {
    for (int i = 0; i < width; ++i) {
        float v[4];
        values(key, std::uint32_t(x0 + i), v);
        float* p = out + 4 * i;
        p[0] = v[0] * v[3], p[1] = v[1] * v[3], p[2] = v[2] * v[3], p[3] = v[3];
    }
}

} // namespace

RandomSource::RandomSource() : Node(infiniteRect()) {}

Pixel RandomSource::sample(int x, int y) {
    float v[4];
    values(rowKey(y), std::uint32_t(x), v);
    return {v[0], v[1], v[2], v[3]};
}

void RandomSource::render(const Region& region, const Tile& out, Scratch&) const {
    for (int j = 0; j < region.height; ++j)
        renderRow(out.row(j), region.x, region.width, rowKey(region.y + j));
}

} // namespace filters::nodes
