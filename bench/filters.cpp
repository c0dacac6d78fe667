// The two filter chains on one photo, rendered whole as the app renders them:
//
//   LowerResolution   the lower-resolution processor's synchronous chain (noise, tint, soft
//                     light, clamped Gaussian blur of radius 2.1, one render to a bitmap).
//   Adjust            the adjust filters at (0.5, 1.2, 1.3): unsharp mask of radius 2.5, colour
//                     controls, one render to a bitmap.
//
//   bench_filters [benchmark flags] PHOTO
// PHOTO is decoded once. tools/bench-filters runs this beside libvips on the same 4000 x 3000
// photo and prints the ratios.
#include "engine/ImageFilterHelpers.h"
#include "engine/VLFilterService.h"
#include "engine/VLImageLowQuality.h"

#include "platform/filters/Context.h"
#include "platform/ui/views/Image.h"

#include <benchmark/benchmark.h>

#include <cstdio>

using namespace velmira;

namespace {

std::shared_ptr<const ui::Image> thePhoto;

void LowerResolution(benchmark::State& state) {
    for (auto _ : state) {
        auto result = std::make_shared<VLImageLowQuality>()->degrade(thePhoto);
        if (!result || result == thePhoto) {
            state.SkipWithError("the chain fell back to the input");
            return;
        }
        benchmark::DoNotOptimize(result);
    }
    state.counters["pixels"] = double(thePhoto->bitmap()->width()) * thePhoto->bitmap()->height();
}

void Adjust(benchmark::State& state) {
    const auto source = coreImage(*thePhoto);
    for (auto _ : state) {
        auto adjusted = VLFilterService::shared().applyFilters(source, {0.5, 1.2, 1.3});
        auto bitmap = filters::Context().createBitmap(*adjusted, adjusted->extent());
        if (!bitmap || adjusted == source) {
            state.SkipWithError("the chain fell back to the input");
            return;
        }
        benchmark::DoNotOptimize(bitmap);
    }
}

BENCHMARK(LowerResolution)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Adjust)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: bench_filters [benchmark flags] PHOTO\n");
        return 2;
    }
    thePhoto = ui::Image::contentsOfFile(argv[1]);
    if (!thePhoto) {
        std::fprintf(stderr, "bench_filters: cannot read the photo %s\n", argv[1]);
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
