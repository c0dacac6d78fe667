// The desktop window's costs. One frame of a window showing a 4000 x 3000 photo in a phone-sized
// image view, after the first (which makes the reduced copy): drawn only, and drawn and shown
// in the real window. And the processor time of an idle window over 5 s, as a share of one core.
// The real-window cases need a display: run them under a virtual one with
//   xvfb-run -a build/release/bench/bench_window
#include "bench/SyntheticPhoto.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/Bitmap.h"
#include "platform/render/LayerRenderer.h"
#include "platform/render/WindowHost.h"
#include "platform/ui/Application.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <ctime>

namespace {


// A phone's key window whose screen is an image view filling it with the photo, fitted.
std::shared_ptr<ui::Window> windowWithPhoto() {
    ui::Screen::main().setBounds({0, 0, 390, 844});
    auto window = std::make_shared<ui::Window>();
    auto controller = ui::ViewController::make();
    auto imageView = ui::ImageView::make({0, 100, 390, 520});
    imageView->setContentMode(ui::ContentMode::scaleAspectFit);
    imageView->setImage(bench::syntheticPhoto(4000, 3000));
    controller->view()->addSubview(imageView);
    window->setRootViewController(controller);
    window->makeKeyAndVisible();
    return window;
}

void FrameOfLargePhoto(benchmark::State& state) {
    const double scale = double(state.range(0));
    auto window = windowWithPhoto();
    render::LayerRenderer::render(*window->layer(), scale, 0); // the first frame makes the copy
    for (auto _ : state) {
        window->layer()->setNeedsDisplay(); // as after a change: the window records again
        auto bitmap = render::LayerRenderer::render(*window->layer(), scale, 0, gfx::Color::black());
        benchmark::DoNotOptimize(bitmap);
    }
    ui::Application::shared().reset();
}
BENCHMARK(FrameOfLargePhoto)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond)->UseRealTime();

bool hasDisplay(benchmark::State& state) {
    if (std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY"))
        return true;
    state.SkipWithError("needs a display (run under xvfb-run -a)");
    return false;
}

void WindowFrameOfLargePhoto(benchmark::State& state) {
    if (!hasDisplay(state))
        return;
    auto window = windowWithPhoto();
    render::WindowHost host({"bench", false});
    host.drawFrame();
    for (auto _ : state) {
        window->layer()->setNeedsDisplay();
        host.drawFrame();
    }
    state.counters["pixel_density"] = host.pixelDensity();
    ui::Application::shared().reset();
}
BENCHMARK(WindowFrameOfLargePhoto)->Unit(benchmark::kMillisecond)->UseRealTime();

// The processor time of the whole process, all threads.
double processorSeconds() { return double(std::clock()) / CLOCKS_PER_SEC; }

// The window shown and drawn, then left alone for 5 s: the share of one core it used meanwhile.
void IdleWindowFiveSeconds(benchmark::State& state) {
    if (!hasDisplay(state))
        return;
    auto window = windowWithPhoto();
    render::WindowHost host({"bench", false});
    for (int i = 0; i < 10; ++i)
        host.runOnce(0.02); // shown and settled
    double share = 0;
    for (auto _ : state) {
        const double before = processorSeconds();
        const auto start = std::chrono::steady_clock::now();
        const auto end = start + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < end)
            host.runOnce(std::chrono::duration<double>(end - std::chrono::steady_clock::now()).count());
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        share = (processorSeconds() - before) / wall * 100;
    }
    state.counters["cpu_percent_of_one_core"] = share;
    state.counters["frames"] = double(host.framesDrawn());
    ui::Application::shared().reset();
}
BENCHMARK(IdleWindowFiveSeconds)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
