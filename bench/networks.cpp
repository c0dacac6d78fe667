// The four bundled networks alone on the model runtime, for bench/ort/compare: for each, the
// arithmetic of one pass, the load (reading and checking the file), the first pass after the load
// (the plan is built then) and the best of the warm passes, and that pass's share of this
// machine's peak. The peak is measured here with a multiply-add loop on every core in the widest
// vector unit the network's own kernels use (ONEDNN_MAX_CPU_ISA=AVX2 holds them, and the kernel
// library, to 256 bits on a processor with AVX-512).
//
// usage: bench_networks [RUNS] [RESOURCE_FOLDER]     (default 6, the build's resources)
// Prints one JSON line for the peak, then one per network.
#include "platform/ml/CompiledNetwork.h"
#include "platform/ml/NetworkGraph.h"
#include "platform/ml/OnnxGraph.h"
#include "platform/ml/WinogradConvolution.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Independent multiply-add chains, enough to keep two units busy through their latency.
constexpr int chains = 12;
constexpr long rounds = 20'000'000;

template <typename Vector>
[[gnu::always_inline]] inline float multiplyAdds(long count) {
    Vector accumulators[chains];
    for (int i = 0; i < chains; ++i)
        accumulators[i] = Vector{} + float(i) * 1e-3f;
    const Vector factor = Vector{} + 0.999999f, addend = Vector{} + 1e-7f;
    for (long r = 0; r < count; ++r)
        for (auto& accumulator : accumulators)
            accumulator = accumulator * factor + addend;
    float sum = 0;
    for (auto& accumulator : accumulators)
        sum += accumulator[0];
    return sum;
}

typedef float Float8 __attribute__((vector_size(32)));
typedef float Float16 __attribute__((vector_size(64)));

[[gnu::target("avx2,fma"), gnu::optimize("fp-contract=fast")]] float multiplyAdds8(long count) {
    return multiplyAdds<Float8>(count);
}
[[gnu::target("avx512f"), gnu::optimize("fp-contract=fast")]] float multiplyAdds16(long count) {
    return multiplyAdds<Float16>(count);
}

// Floating-point operations per second on THREADS threads (a multiply-add counts two).
double peak(int threads, bool wide) {
    std::vector<std::thread> workers;
    std::vector<float> sink(static_cast<size_t>(threads));
    const auto start = Clock::now();
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([&, t] { sink[size_t(t)] = wide ? multiplyAdds16(rounds) : multiplyAdds8(rounds); });
    for (auto& worker : workers)
        worker.join();
    const double seconds = secondsSince(start);
    return 2.0 * chains * (wide ? 16 : 8) * double(rounds) * threads / seconds;
}

double bestPeak(int threads, bool wide) {
    double best = 0;
    for (int i = 0; i < 3; ++i)
        best = std::max(best, peak(threads, wide));
    return best;
}

// The floating-point operations of one pass: two per multiply-add of the convolutions.
double operationsOfOnePass(const ml::NetworkGraph& graph, const std::vector<ml::Shape>& shapes) {
    double operations = 0;
    for (const auto& node : graph.nodes()) {
        if (node.kind != ml::NetworkNode::Kind::convolution
            && node.kind != ml::NetworkNode::Kind::transposedConvolution)
            continue;
        const auto& weight = shapes[size_t(node.weight)];
        const auto& output = shapes[size_t(node.output)];
        const auto& input = shapes[size_t(node.inputs[0])];
        double kernel = double(weight[0]) * double(weight[1]) * double(weight[2]) * double(weight[3]);
        // A convolution applies every weight once per output position, a transposed one once per input position.
        const auto& positions = node.kind == ml::NetworkNode::Kind::convolution ? output : input;
        operations += 2 * kernel * double(positions[0] * positions[2] * positions[3]);
    }
    return operations;
}

struct Network {
    const char* name;
    int side; // inputs are [1, 3, side, side]
};

} // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(2, std::atoi(argv[1])) : 6;
    const char* resources = argc > 2 ? argv[2] : std::getenv("VELMIRA_RESOURCES");
    const std::filesystem::path folder = resources ? resources : VELMIRA_RESOURCE_DIR;
    const int cores = int(std::max(1u, std::thread::hardware_concurrency()));
    const bool wide = ml::WinogradConvolution::widest() == ml::WinogradConvolution::Instructions::avx512;

    const double machine = bestPeak(cores, wide), oneCore = bestPeak(1, wide);
    std::printf("{\"peakGflops\": %.1f, \"peakGflopsOneThread\": %.1f, \"vector\": \"%s\", \"threads\": %d}\n",
                machine / 1e9, oneCore / 1e9, wide ? "avx512" : "avx2", cores);

    const Network networks[] = {{"sr_light", 512}, {"sr_heavy", 512}, {"colorizer_core", 256}, {"colorizer_tail", 500}};
    for (const auto& network : networks) {
        const auto file = folder / "models" / (std::string(network.name) + ".mlmodelc") / "model.onnx";
        try {
            auto start = Clock::now();
            ml::CompiledNetwork compiled(ml::NetworkGraph::build(ml::OnnxGraph::read(file)));
            const double load = secondsSince(start);

            std::vector<ml::Tensor> inputs;
            std::vector<ml::Shape> shapes;
            for (size_t i = 0; i < compiled.graph().inputs().size(); ++i) {
                ml::Tensor input{{1, 3, network.side, network.side}, {}};
                input.values.resize(size_t(3) * network.side * network.side);
                for (size_t k = 0; k < input.values.size(); ++k)
                    input.values[k] = float((k * 37) % 256); // as bench/ort/time-onnx.mjs feeds
                shapes.push_back(input.shape);
                inputs.push_back(std::move(input));
            }
            const double operations = operationsOfOnePass(compiled.graph(), compiled.graph().inferShapes(shapes));

            std::vector<double> seconds;
            for (int i = 0; i < runs; ++i) {
                start = Clock::now();
                static_cast<void>(compiled.run(inputs));
                seconds.push_back(secondsSince(start));
            }
            const double warm = *std::min_element(seconds.begin() + 1, seconds.end());
            std::printf("{\"network\": \"%s\", \"gflop\": %.3f, \"loadSeconds\": %.4f, \"firstSeconds\": %.4f, "
                        "\"coldSeconds\": %.4f, \"bestWarmSeconds\": %.4f, \"percentOfPeak\": %.1f}\n",
                        network.name, operations / 1e9, load, seconds[0], load + seconds[0], warm,
                        100 * operations / warm / machine);
        } catch (const std::exception& problem) {
            std::printf("{\"network\": \"%s\", \"error\": \"%s\"}\n", network.name, problem.what());
            return 1;
        }
        std::fflush(stdout);
    }
    return 0;
}
