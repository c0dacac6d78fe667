// The cost of turning a 4000 x 3000 photo into a model's pixel buffer, and of scaling that buffer
// to 256 x 256 and back. The photo is drawn straight into the buffer's memory.
#include "bench/SyntheticPhoto.h"
#include "engine/PixelBufferConversions.h"

#include "platform/graphics/Bitmap.h"
#include "platform/ui/views/Image.h"

#include <benchmark/benchmark.h>

using namespace velmira;

namespace {

// The photo is made once, before the timed loop, while each pass makes a new buffer and lets go of
// it, so both count in the time.
void PixelBufferOfPhoto(benchmark::State& state) {
    auto image = bench::syntheticPhoto(4000, 3000);
    for (auto _ : state) {
        auto buffer = pixelBuffer(*image);
        benchmark::DoNotOptimize(buffer);
    }
    // 4000 x 3000 pixels at 4 bytes are 48,000,000 bytes per pass, from which the library derives
    // the bytes per second.
    state.SetBytesProcessed(int64_t(state.iterations()) * 4000 * 3000 * 4);
}
// Wall time sets the iteration count and the rate; by default the library would use the CPU time
// of the benchmark's own thread alone.
BENCHMARK(PixelBufferOfPhoto)->Unit(benchmark::kMillisecond)->UseRealTime();

void ResizeTo256(benchmark::State& state) {
    auto source = pixelBuffer(*bench::syntheticPhoto(4000, 3000));
    // One destination serves every pass, so its allocation stays out of the time.
    auto small = createPixelBuffer(256, 256, video::kCVPixelFormatType_32ARGB);
    for (auto _ : state)
        resizePixelBuffer(*source, *small, 0, 0, 4000, 3000, 256, 256);
}
BENCHMARK(ResizeTo256)->Unit(benchmark::kMillisecond)->UseRealTime();

// The source is a photo made at 256 x 256, not a reduced large one. Width grows 15.625 times and
// height about 11.7, so proportions change.
void ResizeBackTo4000x3000(benchmark::State& state) {
    auto small = pixelBuffer(*bench::syntheticPhoto(256, 256));
    auto large = createPixelBuffer(4000, 3000, video::kCVPixelFormatType_32ARGB);
    for (auto _ : state)
        resizePixelBuffer(*small, *large, 0, 0, 256, 256, 4000, 3000);
}
BENCHMARK(ResizeBackTo4000x3000)->Unit(benchmark::kMillisecond)->UseRealTime();

void ResizeTo256AndBack(benchmark::State& state) {
    auto source = pixelBuffer(*bench::syntheticPhoto(4000, 3000));
    auto small = createPixelBuffer(256, 256, video::kCVPixelFormatType_32ARGB);
    auto large = createPixelBuffer(4000, 3000, video::kCVPixelFormatType_32ARGB);
    for (auto _ : state) {
        // This must come first: the second call reads what this one writes into small.
        resizePixelBuffer(*source, *small, 0, 0, 4000, 3000, 256, 256);
        resizePixelBuffer(*small, *large, 0, 0, 256, 256, 4000, 3000);
    }
}
BENCHMARK(ResizeTo256AndBack)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
