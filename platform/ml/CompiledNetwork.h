#pragma once
// A checked network made ready to run on the processor's cores with oneDNN.
//
// Made from a graph (when a model is loaded), it transforms the weights of its Winograd
// convolutions once. The first run for a set of input shapes builds the plan: one kernel-library
// primitive per node or per fused group of nodes (a convolution takes the activation, the residual
// addition and the scalar arithmetic that follow it; a wide 3 x 3 convolution is our
// WinogradConvolution on processors with AVX2), memory layouts chosen by the library (blocked,
// with one reorder in and one out), the library's weights reordered into the layout their
// convolution wants (once: a later plan that wants the same layout takes them as they are), and
// every working buffer allocated once and shared by values whose lives do not overlap. Later runs
// with the same shapes reuse all of it; other shapes build a new plan. The library keeps the
// kernels it generated for the process, so a plan it has made before, for this network or
// another load of it, costs little to make again. Runs are not concurrent: the owner serialises
// them.
#include "platform/ml/NetworkGraph.h"
#include "platform/ml/Tensor.h"

#include <memory>

namespace ml {

class CompiledNetwork {
public:
    explicit CompiledNetwork(NetworkGraph graph);
    ~CompiledNetwork();
    CompiledNetwork(const CompiledNetwork&) = delete;
    CompiledNetwork& operator=(const CompiledNetwork&) = delete;

    const NetworkGraph& graph() const { return graph_; }

    // INPUTS in the graph's input order; the outputs in its output order. Throws
    // std::runtime_error saying which node cannot run and why.
    [[nodiscard]] std::vector<Tensor> run(const std::vector<Tensor>& inputs);

private:
    struct Plan;
    class PlanBuilder;
    struct Weights;

    NetworkGraph graph_;
    std::unique_ptr<Weights> weights_;
    std::unique_ptr<Plan> plan_;
};

} // namespace ml
