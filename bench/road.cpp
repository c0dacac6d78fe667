// The enhancement screens on a photo-sized result (4000 x 3000):
//   AdjustSliderChange  one slider change on the adjust screen: the filters, the render into a
//                       bitmap, the preview image view, and one frame of the window (goal < 50 ms);
//                       the CPU column is the processor time of all threads per change, which
//                       a busy machine does not inflate as it does the time
//   ResultLayoutPass    one layout pass of the result screen, which builds the comparison view
//                       afresh for the before/after pair (goal < 20 ms)
#include "bench/SyntheticPhoto.h"
#include "platform/render/LayerRenderer.h"
#include "platform/ui/scenes/Storyboard.h"
#include "platform/ui/views/Window.h"
#include "app/ApplicationClasses.h"
#include "screens/VLAdjustViewController.h"
#include "screens/VLResultViewController.h"

#include <benchmark/benchmark.h>

namespace {

template <class T>
std::shared_ptr<T> sceneOnScreen(const std::string& scene, std::shared_ptr<ui::Window>& window,
                                 const std::function<void(T&)>& prepare) {
    velmira::registerApplicationClasses();
    auto controller = std::static_pointer_cast<T>(ui::Storyboard::named("Main")->instantiateViewController(scene));
    prepare(*controller);
    window = ui::Window::make({0, 0, 390, 844});
    window->setRootViewController(controller);
    window->makeKeyAndVisible();
    window->layoutIfNeeded();
    return controller;
}

void AdjustSliderChange(benchmark::State& state) {
    auto photo = bench::syntheticPhoto(4000, 3000);
    std::shared_ptr<ui::Window> window;
    auto adjust = sceneOnScreen<velmira::VLAdjustViewController>("adjust", window, [&](auto& a) { a.image = photo; });
    render::LayerRenderer::render(*window->layer(), 2, 0);
    float value = 1.0f;
    for (auto _ : state) {
        value = value > 1.3f ? 0.8f : value + 0.05f;
        adjust->contrastSlider->setValue(value);
        adjust->contrastSlider->sendActions(ui::valueChanged);
        auto frame = render::LayerRenderer::render(*window->layer(), 2, 0, gfx::Color::black());
        benchmark::DoNotOptimize(frame);
    }
}
BENCHMARK(AdjustSliderChange)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

void ResultLayoutPass(benchmark::State& state) {
    auto before = bench::syntheticPhoto(4000, 3000);
    auto after = bench::syntheticPhoto(4000, 3000);
    std::shared_ptr<ui::Window> window;
    auto result = sceneOnScreen<velmira::VLResultViewController>("result", window, [&](auto& r) {
        r.beforeImage = before;
        r.afterImage = r._finalImage = after;
    });
    for (auto _ : state) {
        result->view()->setNeedsLayout();
        result->view()->layoutIfNeeded();
        benchmark::DoNotOptimize(result->_compareView);
    }
}
BENCHMARK(ResultLayoutPass)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
