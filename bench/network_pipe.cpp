// Runs one network on the model runtime for a tool that feeds it tensors through a pipe (for
// tools/evaluate-superres): the network is loaded once, then each input read from standard input
// gives one output on standard output.
//
// usage: bench_network_pipe MODEL.onnx SIDE
// The network's one input is [1, 3, SIDE, SIDE]. First line out: "shape D0 D1 D2 D3" of the
// output. Then, until standard input ends: read 3 x SIDE x SIDE float32 values (planar, native
// byte order), write the output's float32 values. Errors go to standard error with exit code 1.
#include "platform/ml/CompiledNetwork.h"
#include "platform/ml/NetworkGraph.h"
#include "platform/ml/OnnxGraph.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

int main(int argc, char** argv) {
    if (argc != 3 || std::atoi(argv[2]) < 1) {
        std::fprintf(stderr, "usage: bench_network_pipe MODEL.onnx SIDE\n");
        return 2;
    }
    try {
        ml::CompiledNetwork network(ml::NetworkGraph::build(ml::OnnxGraph::read(argv[1])));
        const int64_t side = std::atoi(argv[2]);
        if (network.graph().inputs().size() != 1)
            throw std::runtime_error("the network takes more than one input");
        ml::Tensor input{{1, 3, side, side}, ml::TensorValues(size_t(3 * side * side))};
        const auto shapes = network.graph().inferShapes({input.shape});
        const auto& output = shapes[size_t(network.graph().outputs()[0])];
        std::printf("shape");
        for (int64_t dimension : output)
            std::printf(" %lld", static_cast<long long>(dimension));
        std::printf("\n");
        std::fflush(stdout);
        while (std::fread(input.values.data(), sizeof(float), input.values.size(), stdin) == input.values.size()) {
            const auto result = network.run({input});
            if (std::fwrite(result[0].values.data(), sizeof(float), result[0].values.size(), stdout)
                != result[0].values.size())
                throw std::runtime_error("cannot write the output");
            std::fflush(stdout);
        }
    } catch (const std::exception& problem) {
        std::fprintf(stderr, "%s: %s\n", argv[1], problem.what());
        return 1;
    }
    return 0;
}
