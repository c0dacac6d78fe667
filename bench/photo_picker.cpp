// Opening the photo picker on a library of 2,000 photos. The 40 newest are 4000 x 3000 JPEGs
// (a phone's photos, and more than a phone-sized grid shows at once); the rest are small files,
// which only the folder listing reads. The library is written once into a folder under the
// temporary directory and reused by later runs.
//   PickerGridOnScreen     present the picker, lay it out and draw the first frame (no thumbnail
//                          is in yet)
//   PickerVisibleThumbnails  from presenting until every cell on screen shows its thumbnail,
//                          with an empty thumbnail cache (the first opening) or a filled one
#include "tests/support/ManualClockScope.h"
#include "tests/support/PhotoFiles.h"

#include "platform/foundation/DeviceProfile.h"
#include "platform/foundation/RunLoop.h"
#include "platform/photos/PickerViewController.h"
#include "platform/photos/Thumbnails.h"
#include "platform/render/LayerRenderer.h"
#include "platform/ui/layers/AnimationScheduler.h"
#include "platform/ui/headless/ScreenDriver.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

constexpr int photoCount = 2000;
constexpr int largeCount = 40;

fs::path library() {
    fs::path folder = fs::temp_directory_path() / "velmira-bench-library-2000";
    if (fs::exists(folder / "complete"))
        return folder;
    fs::remove_all(folder);
    auto start = fs::file_time_type::clock::now() - std::chrono::hours(24 * 400);
    for (int i = 0; i < photoCount; ++i) {
        bool large = i >= photoCount - largeCount;
        char name[32];
        std::snprintf(name, sizeof name, "IMG_%04d.jpg", i);
        auto path = folder / (i % 10 == 0 ? "2025" : "2026") / name;
        testsupport::writePhoto(path, large ? 4000 : 64, large ? 3000 : 48, 0, 0.85);
        fs::last_write_time(path, start + std::chrono::minutes(i)); // the large ones are the newest
    }
    std::ofstream(folder / "complete") << "done";
    return folder;
}

// A phone-sized key window with a manual clock, the profile pointing at the library, and the
// thumbnail cache in a folder of its own.
struct Scene {
    Scene() {
        ::setenv("XDG_CACHE_HOME", (fs::temp_directory_path() / "velmira-bench-cache").c_str(), 1);
        auto profile = foundation::DeviceProfile::current();
        profile.photoLibraryFolder = library();
        foundation::DeviceProfile::setCurrent(profile);
        ui::AnimationScheduler::shared().reset();
        driver.show(ui::ViewController::make());
    }
    testsupport::ManualClockScope clock;
    ui::headless::ScreenDriver driver{{390, 844}};
};

std::shared_ptr<photos::PickerViewController> present(Scene& scene) {
    auto picker = photos::PickerViewController::make();
    scene.driver.rootViewController()->present(picker, false);
    scene.driver.settle();
    return picker;
}

void dismiss(Scene& scene) {
    scene.driver.rootViewController()->dismiss(false);
    scene.driver.settle();
}

// CPU seconds the whole process has used (every thread), to tell the work from the waiting on
// a busy machine.
double processSeconds() { return double(std::clock()) / CLOCKS_PER_SEC; }

void PickerGridOnScreen(benchmark::State& state) {
    Scene scene;
    for (auto _ : state) {
        auto picker = present(scene);
        auto frame = render::LayerRenderer::render(*scene.driver.window().layer(), 3, foundation::Clock::now());
        benchmark::DoNotOptimize(frame);
        state.PauseTiming();
        state.counters["cells"] = double(picker->visibleIndexes().size());
        dismiss(scene);
        picker.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(PickerGridOnScreen)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void PickerVisibleThumbnails(benchmark::State& state) {
    Scene scene;
    const bool cached = state.range(0) != 0;
    if (cached) {
        auto warm = present(scene);
        foundation::RunLoop::main().runUntil(
            [&] {
                scene.driver.settle();
                return warm->visibleThumbnailCount() == warm->visibleIndexes().size();
            },
            120);
        dismiss(scene);
    }
    double cpu = 0;
    for (auto _ : state) {
        double cpuAtStart = processSeconds();
        if (!cached) {
            state.PauseTiming();
            fs::remove_all(photos::Thumbnails::cacheFolder());
            state.ResumeTiming();
        }
        auto picker = present(scene);
        bool complete = foundation::RunLoop::main().runUntil(
            [&] {
                scene.driver.settle();
                return picker->visibleThumbnailCount() == picker->visibleIndexes().size();
            },
            120);
        state.PauseTiming();
        cpu += processSeconds() - cpuAtStart;
        if (!complete)
            state.SkipWithError("the thumbnails did not all arrive");
        state.counters["thumbnails"] = double(picker->visibleThumbnailCount());
        dismiss(scene);
        picker.reset();
        state.ResumeTiming();
    }
    state.counters["process_cpu_s"] = cpu / double(state.iterations());
}
BENCHMARK(PickerVisibleThumbnails)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("cached")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

} // namespace

BENCHMARK_MAIN();
