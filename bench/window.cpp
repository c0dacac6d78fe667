// The desktop window's costs. One frame of a window showing a 4000 x 3000 photo in a phone-sized
// image view, after the first (which makes the reduced copy): drawn only, and drawn and shown
// in the real window. The processor time of an idle window over 5 s, as a share of one core.
// And the time from the start of a process to the first frame it presents: a new process of this
// program launches the application as its entry does (classes, device profile, window, the
// application delegate, in a temporary home) and says when its window presented a frame.
// The real-window cases need a display: run them under a virtual one with
//   xvfb-run -a build/release/bench/bench_window
#include "app/ApplicationClasses.h"
#include "bench/SyntheticPhoto.h"
#include "platform/foundation/DeviceProfile.h"
#include "platform/services/BundleInfo.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/Bitmap.h"
#include "platform/render/LayerRenderer.h"
#include "platform/render/WindowHost.h"
#include "platform/ui/application/Application.h"
#include "platform/ui/views/Image.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Screen.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/views/Window.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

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

// The monotonic clock, which a parent and its child read alike.
double monotonicSeconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

constexpr const char* firstFrameArgument = "--first-frame-to-fd";

// The child: launches the application and writes the clock at its first presented frame to FD.
int presentFirstFrame(int fd) {
    velmira::registerApplicationClasses();
    foundation::DeviceProfile::setCurrent(foundation::DeviceProfile::load());
    render::WindowHost::applyDeviceProfile(foundation::DeviceProfile::current());
    bool presented = false;
    {
        render::WindowHost host({services::applicationDisplayName(), false});
        ui::Application::shared().launch("AppDelegate");
        while (!presented && host.runOnce(0.01))
            presented = host.framesDrawn() > 0;
        if (presented) {
            const std::string line = std::to_string(monotonicSeconds()) + "\n";
            presented = write(fd, line.data(), line.size()) == ssize_t(line.size());
        }
    }
    ui::Application::shared().terminate();
    return presented ? 0 : 1;
}

// Runs this program as the child in a temporary home; the seconds from just before the process
// was started to its first frame, or a negative number when it failed.
double startToFirstFrame(const std::filesystem::path& home) {
    int channel[2];
    if (pipe(channel) != 0)
        return -1;
    std::vector<std::string> variables;
    for (char** variable = environ; *variable; ++variable) {
        const std::string_view text = *variable;
        if (!text.starts_with("HOME=") && !text.starts_with("XDG_") && !text.starts_with("TMPDIR="))
            variables.emplace_back(text);
    }
    for (const char* folder : {".config", ".local/share", ".cache", "Pictures"})
        std::filesystem::create_directories(home / folder);
    variables.push_back("HOME=" + home.string());
    variables.push_back("XDG_CONFIG_HOME=" + (home / ".config").string());
    variables.push_back("XDG_DATA_HOME=" + (home / ".local/share").string());
    variables.push_back("XDG_CACHE_HOME=" + (home / ".cache").string());
    variables.push_back("XDG_PICTURES_DIR=" + (home / "Pictures").string());
    variables.push_back("TMPDIR=" + home.string());
    std::vector<char*> environment;
    for (auto& variable : variables)
        environment.push_back(variable.data());
    environment.push_back(nullptr);
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string fd = std::to_string(channel[1]);
    char* arguments[] = {const_cast<char*>(self.c_str()), const_cast<char*>(firstFrameArgument),
                         const_cast<char*>(fd.c_str()), nullptr};

    const double start = monotonicSeconds();
    pid_t child = 0;
    const bool started = posix_spawn(&child, self.c_str(), nullptr, nullptr, arguments, environment.data()) == 0;
    close(channel[1]);
    char text[64] = {};
    const ssize_t got = started ? read(channel[0], text, sizeof text - 1) : -1;
    close(channel[0]);
    int status = 0;
    if (started)
        waitpid(child, &status, 0);
    if (got <= 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return std::strtod(text, nullptr) - start;
}

void StartToFirstFrame(benchmark::State& state) {
    if (!hasDisplay(state))
        return;
    char pattern[] = "/tmp/velmira-bench-XXXXXX";
    if (!mkdtemp(pattern)) {
        state.SkipWithError("cannot make a temporary home");
        return;
    }
    const std::filesystem::path home = pattern;
    for (auto _ : state) {
        const double seconds = startToFirstFrame(home);
        if (seconds < 0) {
            state.SkipWithError("the application did not present a frame");
            break;
        }
        state.SetIterationTime(seconds);
    }
    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
}
BENCHMARK(StartToFirstFrame)
    ->Iterations(1)
    ->Repetitions(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", [](const auto& runs) { return *std::min_element(runs.begin(), runs.end()); });

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], firstFrameArgument) == 0)
        return presentFirstFrame(std::atoi(argv[2]));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
