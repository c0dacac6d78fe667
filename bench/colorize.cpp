// Colorization end to end and step by step on a grey 4000 x 3000 photo (6 rows x 8 columns of
// 500 x 500 tiles, so 48 loads of colorizer_tail) and a 1000 x 750 one, with the bundle's models.
//
//   EndToEnd   entry on the main thread to completion on the main queue: what a user waits for.
//   Steps      the same work split into its steps, each reported as a counter in seconds:
//              preprocess (RGBA redraw, tiling, the 256 x 256 buffer), core (load and predict),
//              upscale (the small colour image to the photo's size, tiled), tiles (a tail load
//              and prediction per tile, and the merge).
//
// Peak memory: run EndToEnd alone under /usr/bin/time -v, e.g.
//   /usr/bin/time -v bench_colorize --benchmark_filter='EndToEnd/4000'
#include "engine/VLImageColorizer.h"
#include "engine/colorizer_core.h"

#include "platform/foundation/RunLoop.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <map>
#include <optional>
#include <vector>

using namespace velmira;

namespace {

// A grey photo-like image: smooth gradients with fine detail, the same every time, opaque like a
// decoded photo.
std::shared_ptr<const ui::Image> greyPhoto(int width, int height) {
    std::vector<uint8_t> pixels(size_t(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = &pixels[(size_t(y) * width + x) * 4];
            const double detail = 20 * std::sin(x * 0.31) * std::cos(y * 0.27);
            const double tone = 60 + 120.0 * y / height + 40 * std::sin((x + y) * 0.002) + detail;
            p[0] = p[1] = p[2] = uint8_t(std::clamp(tone, 0.0, 255.0));
        }
    return ui::Image::make(
        gfx::Bitmap::copy(width, height, gfx::PixelLayout::bgrx(), pixels.data(), 4 * size_t(width)));
}

const std::shared_ptr<const ui::Image>& photoOfSize(int width, int height) {
    static std::map<std::pair<int, int>, std::shared_ptr<const ui::Image>> photos;
    auto& made = photos[{width, height}];
    if (!made)
        made = greyPhoto(width, height);
    return made;
}

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void EndToEnd(benchmark::State& state) {
    const auto& image = photoOfSize(int(state.range(0)), int(state.range(1)));
    for (auto _ : state) {
        std::optional<ProcessorResult<ui::Image>> result;
        std::make_shared<VLImageColorizer>()->colorizeImage(image, [&](auto done) { result = std::move(done); });
        foundation::RunLoop::main().runUntil([&] { return result.has_value(); }, 600);
        if (!result || !result->isSuccess()) {
            state.SkipWithError("the run failed: are both colour models in the bundle?");
            return;
        }
    }
}

void Steps(benchmark::State& state) {
    const auto& image = photoOfSize(int(state.range(0)), int(state.range(1)));
    const gfx::Size size = image->size();
    double preprocess = 0, core = 0, upscale = 0, tiles = 0;
    for (auto _ : state) {
        VLImageColorizer colorizer;
        try {
            auto start = std::chrono::steady_clock::now();
            auto prepared = colorizer.preprocessForColorizing(*image);
            preprocess += secondsSince(start);

            start = std::chrono::steady_clock::now();
            std::shared_ptr<ml::MultiArray> smallColour;
            {
                const colorizer_core model(ml::ModelConfiguration{});
                smallColour = model.prediction(colorizer_coreInput(prepared.smallBuffer), ml::PredictionOptions{})
                                  .featureValue("colorized_small_image")
                                  ->multiArrayValue();
            }
            core += secondsSince(start);

            start = std::chrono::steady_clock::now();
            const auto colourTiles = colorizer.upscaleSmallResult(smallColour, size.width, size.height);
            upscale += secondsSince(start);

            start = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(
                colorizer.colorizeTiles(prepared.sourceTiles, colourTiles, size.width, size.height));
            tiles += secondsSince(start);
        } catch (...) {
            state.SkipWithError("a step failed: are both colour models in the bundle?");
            return;
        }
    }
    const double runs = double(state.iterations());
    state.counters["preprocess"] = preprocess / runs;
    state.counters["core"] = core / runs;
    state.counters["upscale"] = upscale / runs;
    state.counters["tiles"] = tiles / runs;
}

void sizes(benchmark::internal::Benchmark* b) { b->Args({4000, 3000})->Args({1000, 750})->Unit(benchmark::kSecond); }

} // namespace

BENCHMARK(EndToEnd)->Apply(sizes)->UseRealTime();
BENCHMARK(Steps)->Apply(sizes)->UseRealTime();

BENCHMARK_MAIN();
