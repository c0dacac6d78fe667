// Super resolution end to end and step by step, on a 4000 x 3000 and a 1000 x 750 photo, with
// the bundle's sr_light (low) and sr_heavy (high).
//
//   EndToEnd     entry on the main thread to completion on the main queue, the model load that
//                every run makes included: what a user waits for.
//   Steps        the same work split into its steps, each reported as a counter in seconds:
//                redraw_in (photo to the 512 x 512 buffer), load (the model), predict (the
//                network alone), redraw_out (output buffer back to the photo's size).
//   Prediction   the network alone on a model loaded once (warm), and the counter "cold": load
//                and first pass; for comparison with ONNX Runtime on the same file
//                (bench/ort/compare runs both).
//
// Each case runs three times and reports each run, their median and their minimum. The label
// names the vector width of the network's own kernels: avx512 where the processor has it;
//   ONEDNN_MAX_CPU_ISA=AVX2 build/release/bench/bench_superres
// holds them and the kernel library to the AVX2 path, as on a processor without AVX-512.
#include "engine/VLImageScaler.h"
#include "engine/sr_heavy.h"
#include "engine/sr_light.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ml/DictionaryFeatureProvider.h"
#include "platform/ml/WinogradConvolution.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <optional>
#include <vector>

using namespace velmira;

namespace {

// A photo-like test image: smooth gradients with fine detail, the same every time.
std::shared_ptr<const ui::Image> photo(int width, int height) {
    std::vector<uint8_t> pixels(size_t(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = &pixels[(size_t(y) * width + x) * 4];
            const double detail = 20 * std::sin(x * 0.31) * std::cos(y * 0.27);
            p[0] = uint8_t(std::clamp(255.0 * x / width + detail, 0.0, 255.0));
            p[1] = uint8_t(std::clamp(255.0 * y / height - detail, 0.0, 255.0));
            p[2] = uint8_t(std::clamp(128 + 100 * std::sin((x + y) * 0.002) + detail, 0.0, 255.0));
            p[3] = 255;
        }
    return ui::Image::make(
        gfx::Bitmap::copy(width, height, gfx::PixelLayout::rgba(), pixels.data(), 4 * size_t(width)));
}

const std::shared_ptr<const ui::Image>& photoOfSize(int width, int height) {
    static std::map<std::pair<int, int>, std::shared_ptr<const ui::Image>> photos;
    auto& made = photos[{width, height}];
    if (!made)
        made = photo(width, height);
    return made;
}

// The vector width of the network's own kernels on this processor.
const char* vectorPath() {
    const auto widest = ml::WinogradConvolution::widest();
    return !widest ? "no avx2" : *widest == ml::WinogradConvolution::Instructions::avx512 ? "avx512" : "avx2";
}

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void EndToEnd(benchmark::State& state) {
    const auto option = static_cast<ScalerOption>(state.range(0));
    const auto& image = photoOfSize(int(state.range(1)), int(state.range(2)));
    state.SetLabel(vectorPath());
    for (auto _ : state) {
        std::optional<ProcessorResult<ui::Image>> result;
        std::make_shared<VLImageScaler>()->scaleImage(image, option, [&](auto done) { result = std::move(done); });
        foundation::RunLoop::main().runUntil([&] { return result.has_value(); }, 600);
        if (!result || !result->isSuccess()) {
            state.SkipWithError("the run failed: is the model in the bundle?");
            return;
        }
    }
}

template <class Model, class Input>
double timedPrediction(const Model& model, std::shared_ptr<video::PixelBuffer> buffer,
                       std::shared_ptr<video::PixelBuffer>& output) {
    const auto start = std::chrono::steady_clock::now();
    const auto value =
        model.prediction(Input(std::move(buffer)), ml::PredictionOptions{}).featureValue("activation_out");
    const double seconds = secondsSince(start);
    output = value ? value->imageBufferValue() : nullptr;
    return seconds;
}

void Steps(benchmark::State& state) {
    const auto option = static_cast<ScalerOption>(state.range(0));
    const auto& image = photoOfSize(int(state.range(1)), int(state.range(2)));
    VLImageScaler scaler;
    state.SetLabel(vectorPath());
    double redrawIn = 0, load = 0, predict = 0, redrawOut = 0;
    try {
        for (auto _ : state) {
            auto start = std::chrono::steady_clock::now();
            auto buffer = scaler.preprocessForScaling(*image);
            redrawIn += secondsSince(start);

            std::shared_ptr<video::PixelBuffer> output;
            start = std::chrono::steady_clock::now();
            if (option == ScalerOption::high) {
                const sr_heavy model(ml::ModelConfiguration{});
                load += secondsSince(start);
                predict += timedPrediction<sr_heavy, sr_heavyInput>(model, buffer, output);
            } else {
                const sr_light model(ml::ModelConfiguration{});
                load += secondsSince(start);
                predict += timedPrediction<sr_light, sr_lightInput>(model, buffer, output);
            }

            start = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(scaler.redrawToInputSize(*output, image->size()));
            redrawOut += secondsSince(start);
        }
    } catch (...) {
        state.SkipWithError("a step failed: is the model in the bundle?");
        return;
    }
    const double runs = double(state.iterations());
    state.counters["redraw_in"] = redrawIn / runs;
    state.counters["load"] = load / runs;
    state.counters["predict"] = predict / runs;
    state.counters["redraw_out"] = redrawOut / runs;
}

template <class Model, class Input>
void Prediction(benchmark::State& state) {
    try {
        VLImageScaler scaler;
        const auto buffer = scaler.preprocessForScaling(*photoOfSize(1000, 750));
        std::shared_ptr<video::PixelBuffer> output;
        // Cold: the load and the first forward pass, which sets the network up; what a run pays.
        const auto start = std::chrono::steady_clock::now();
        const Model model(ml::ModelConfiguration{});
        timedPrediction<Model, Input>(model, buffer, output);
        state.counters["cold"] = secondsSince(start);
        for (auto _ : state)
            state.SetIterationTime(timedPrediction<Model, Input>(model, buffer, output));
    } catch (...) {
        state.SkipWithError("the model cannot be loaded");
    }
}

void sizes(benchmark::internal::Benchmark* b) {
    b->ArgNames({"high", "width", "height"});
    for (int option : {0, 1})
        for (auto [w, h] : {std::pair{4000, 3000}, std::pair{1000, 750}})
            b->Args({option, w, h});
    b->Unit(benchmark::kSecond)->Iterations(1)->Repetitions(3)->ComputeStatistics("min", [](const auto& runs) {
        return *std::min_element(runs.begin(), runs.end());
    });
}

} // namespace

BENCHMARK(EndToEnd)->Apply(sizes)->UseRealTime();
BENCHMARK(Steps)->Apply(sizes)->UseRealTime();
BENCHMARK_TEMPLATE(Prediction, sr_light, sr_lightInput)
    ->Name("Prediction/sr_light")
    ->UseManualTime()
    ->Unit(benchmark::kSecond)
    ->Iterations(5);
BENCHMARK_TEMPLATE(Prediction, sr_heavy, sr_heavyInput)
    ->Name("Prediction/sr_heavy")
    ->UseManualTime()
    ->Unit(benchmark::kSecond)
    ->Iterations(5);

BENCHMARK_MAIN();
