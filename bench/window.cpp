// The desktop window's costs. One frame of a window showing a 4000 x 3000 photo in a phone-sized
// image view, after the first (which makes the reduced copy): drawn only, and drawn and shown
// in the real window. And the processor time of an idle window over 5 s, as a share of one core.
// The real-window cases need a display: run them under a virtual one with
//   xvfb-run -a build/release/bench/bench_window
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
#include <random>
#include <sys/resource.h>
#include <vector>

namespace {

std::shared_ptr<ui::Image> photo(int width, int height) {
    std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4);
    std::mt19937 random(1);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = uint8_t((i / 4 % size_t(width)) * 255 / size_t(width) + random() % 16);
    return ui::Image::make(gfx::Bitmap::copy(width, height, gfx::PixelLayout::bgrx(), pixels.data(), size_t(width) * 4));
}

// A phone's key window whose screen is an image view filling it with the photo, fitted.
std::shared_ptr<ui::Window> windowWithPhoto() {
    ui::Screen::main().setBounds({0, 0, 390, 844});
    auto window = std::make_shared<ui::Window>();
    auto controller = ui::ViewController::make();
    auto imageView = ui::ImageView::make({0, 100, 390, 520});
    imageView->setContentMode(ui::ContentMode::scaleAspectFit);
    imageView->setImage(photo(4000, 3000));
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

double processorSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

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
