// The cost of turning a 4000 x 3000 photo into a model's pixel buffer, and of scaling that buffer
// to 256 x 256 and back. The photo is drawn straight into the buffer's memory.
#include "engine/PixelBufferConversions.h"

#include "platform/graphics/Bitmap.h"
#include "platform/ui/Image.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

using namespace velmira;

namespace {

// A decoded photo: B, G, R, unused, as the JPEG decoder delivers it.
std::shared_ptr<ui::Image> photo(int width, int height) {
    std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4);
    std::mt19937 random(1);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = uint8_t((i / 4 % size_t(width)) * 255 / size_t(width) + random() % 16);
    return ui::Image::make(gfx::Bitmap::copy(width, height, gfx::PixelLayout::bgrx(), pixels.data(), size_t(width) * 4));
}

void PixelBufferOfPhoto(benchmark::State& state) {
    auto image = photo(4000, 3000);
    for (auto _ : state) {
        auto buffer = pixelBuffer(*image);
        benchmark::DoNotOptimize(buffer);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 4000 * 3000 * 4);
}
BENCHMARK(PixelBufferOfPhoto)->Unit(benchmark::kMillisecond)->UseRealTime();

void ResizeTo256(benchmark::State& state) {
    auto source = pixelBuffer(*photo(4000, 3000));
    auto small = createPixelBuffer(256, 256, video::kCVPixelFormatType_32ARGB);
    for (auto _ : state)
        resizePixelBuffer(*source, *small, 0, 0, 4000, 3000, 256, 256);
}
BENCHMARK(ResizeTo256)->Unit(benchmark::kMillisecond)->UseRealTime();

void ResizeBackTo4000x3000(benchmark::State& state) {
    auto small = pixelBuffer(*photo(256, 256));
    auto large = createPixelBuffer(4000, 3000, video::kCVPixelFormatType_32ARGB);
    for (auto _ : state)
        resizePixelBuffer(*small, *large, 0, 0, 256, 256, 4000, 3000);
}
BENCHMARK(ResizeBackTo4000x3000)->Unit(benchmark::kMillisecond)->UseRealTime();

void ResizeTo256AndBack(benchmark::State& state) {
    auto source = pixelBuffer(*photo(4000, 3000));
    auto small = createPixelBuffer(256, 256, video::kCVPixelFormatType_32ARGB);
    auto large = createPixelBuffer(4000, 3000, video::kCVPixelFormatType_32ARGB);
    for (auto _ : state) {
        resizePixelBuffer(*source, *small, 0, 0, 4000, 3000, 256, 256);
        resizePixelBuffer(*small, *large, 0, 0, 256, 256, 4000, 3000);
    }
}
BENCHMARK(ResizeTo256AndBack)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
