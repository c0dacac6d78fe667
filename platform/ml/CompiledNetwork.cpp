#include "platform/ml/CompiledNetwork.h"

#include "platform/foundation/ProcessorCores.h"
#include "platform/ml/PostOperation.h"
#include "platform/ml/WinogradConvolution.h"

#include <oneapi/dnnl/dnnl.hpp>
#include <omp.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <stdexcept>
#include <unordered_map>

namespace ml {

namespace {

using dnnl::memory;
using Kind = NetworkNode::Kind;
using Arguments = std::unordered_map<int, memory>;

dnnl::engine& cpuEngine() {
    static dnnl::engine engine(dnnl::engine::kind::cpu, 0);
    return engine;
}

memory::dims dimsOf(const Shape& shape) { return memory::dims(shape.begin(), shape.end()); }

memory::format_tag plainTag(size_t rank) {
    switch (rank) {
    case 1: return memory::format_tag::a;
    case 2: return memory::format_tag::ab;
    case 3: return memory::format_tag::abc;
    case 4: return memory::format_tag::abcd;
    case 5: return memory::format_tag::abcde;
    case 6: return memory::format_tag::abcdef;
    default: throw std::runtime_error("tensors of " + std::to_string(rank) + " dimensions are not supported");
    }
}

memory::desc plainDesc(const Shape& shape) { return {dimsOf(shape), memory::data_type::f32, plainTag(shape.size())}; }
memory::desc anyDesc(const Shape& shape) { return {dimsOf(shape), memory::data_type::f32, memory::format_tag::any}; }

dnnl::primitive_attr userScratchpad(const dnnl::post_ops& operations = {}) {
    dnnl::primitive_attr attributes;
    attributes.set_scratchpad_mode(dnnl::scratchpad_mode::user);
    if (operations.len() > 0)
        attributes.set_post_ops(operations);
    return attributes;
}

// Working memory aligned for the vector units.
struct AlignedFree {
    void operator()(void* data) const { std::free(data); }
};
using Storage = std::unique_ptr<void, AlignedFree>;

Storage allocate(size_t bytes) {
    void* data = std::aligned_alloc(64, std::max<size_t>(64, (bytes + 63) / 64 * 64));
    if (!data)
        throw std::bad_alloc();
    return Storage(data);
}

// y = alpha x + beta: the scalar arithmetic that a node with one constant operand does.
struct Affine {
    float alpha = 1, beta = 0;
};

// The element-wise steps a primitive does after its own work. Scalar arithmetic in a row is
// merged into one linear step. The kernel library (2.6) applies the parameters of an operation's
// first step of an algorithm to a later step of the same algorithm, so no algorithm appears
// twice in one chain: the chain ends there and the rest runs as steps of their own.
class PostOperations {
public:
    // False when the operation cannot join the chain.
    bool add(const PostOperation& operation) {
        if (operation.kind == PostOperation::Kind::linear && !operations_.empty()
            && operations_.back().kind == PostOperation::Kind::linear) {
            auto& last = operations_.back();
            last = {PostOperation::Kind::linear, operation.alpha * last.alpha,
                    operation.alpha * last.beta + operation.beta};
            return true;
        }
        for (const auto& existing : operations_)
            if (existing.kind == operation.kind)
                return false;
        operations_.push_back(operation);
        return true;
    }

    dnnl::post_ops toLibrary() const {
        dnnl::post_ops operations;
        for (const auto& operation : operations_) {
            switch (operation.kind) {
            case PostOperation::Kind::relu:
                operations.append_eltwise(1.0f, dnnl::algorithm::eltwise_relu, 0.0f, 0.0f);
                break;
            case PostOperation::Kind::linear:
                operations.append_eltwise(1.0f, dnnl::algorithm::eltwise_linear, operation.alpha, operation.beta);
                break;
            case PostOperation::Kind::reciprocal:
                operations.append_eltwise(1.0f, dnnl::algorithm::eltwise_pow, 1.0f, -1.0f);
                break;
            case PostOperation::Kind::sum: operations.append_sum(1.0f); break;
            }
        }
        return operations;
    }

    const std::vector<PostOperation>& list() const { return operations_; }

private:
    std::vector<PostOperation> operations_;
};

} // namespace

// Work below which a primitive runs on the calling thread alone, in multiply-adds (or elements
// moved times 32): waking the pool would cost more than it saves. A larger step gets one more
// thread per as much again, up to the cores.
constexpr double workPerThread = 2e6;

double workOf(double elementsMoved) { return 32 * elementsMoved; }

// The threads of the kernel library's pool that a plan asks for: what its largest step is worth.
// Tiny networks run on the calling thread alone.
int threadsFor(const NetworkGraph& graph, const std::vector<Shape>& shapes) {
    double largest = 0;
    for (const auto& node : graph.nodes()) {
        const double elements = double(Tensor::elementCount(shapes[size_t(node.output)]));
        double work = workOf(elements);
        if (node.kind == Kind::convolution || node.kind == Kind::transposedConvolution) {
            const Shape& weight = shapes[size_t(node.weight)];
            const Shape& positions = shapes[size_t(node.kind == Kind::convolution ? node.output : node.inputs[0])];
            work = double(Tensor::elementCount(weight)) * double(positions[0] * positions[2] * positions[3]);
        }
        largest = std::max(largest, work);
    }
    return int(std::clamp(std::ceil(largest / workPerThread), 1.0, double(foundation::ProcessorCores::count())));
}

// Sets the calling thread's pool size for one scope.
class PoolThreads {
public:
    explicit PoolThreads(int threads) : previous_(omp_get_max_threads()) { omp_set_num_threads(threads); }
    ~PoolThreads() { omp_set_num_threads(previous_); }
    PoolThreads(const PoolThreads&) = delete;
    PoolThreads& operator=(const PoolThreads&) = delete;

private:
    int previous_;
};

namespace {

// Whether NODE is a convolution of the Winograd convolution's kind: 3 x 3, stride 1, padding 1,
// one group, channels in whole blocks of eight, on a processor that runs it.
bool isWinogradConvolution(const NetworkNode& node, const Shape& weightShape) {
    return node.kind == Kind::convolution && node.groups == 1 && weightShape[2] == 3 && weightShape[3] == 3
        && node.strides == std::array<int64_t, 2>{1, 1} && node.dilations == std::array<int64_t, 2>{1, 1}
        && node.padBegin == std::array<int64_t, 2>{1, 1} && node.padEnd == std::array<int64_t, 2>{1, 1}
        && WinogradConvolution::suits({1, weightShape[1], weightShape[0], 1, 1});
}

} // namespace

// A network's weights in the forms its convolutions multiply by, kept for as long as the network:
// the Winograd convolutions' made when it is loaded, the library's reordered by the first plan
// that wants each layout and reused by later plans (other shapes, other numbers of threads).
struct CompiledNetwork::Weights {
    std::vector<std::shared_ptr<const WinogradConvolution::Weights>> winograd; // per node, or none
    struct Reordered {
        size_t node;
        memory::desc layout;
        memory data;
    };
    std::vector<Reordered> reordered;
};

struct CompiledNetwork::Plan {
    std::vector<Shape> inputShapes;
    int wantedThreads = 1; // what its work is worth
    int threads = 1;       // what it was made for (the cores free then): its primitives run with as many
    std::vector<Shape> outputShapes;
    dnnl::stream stream{cpuEngine()};
    struct Step {
        dnnl::primitive primitive; // or, when set, our own convolution
        std::shared_ptr<const WinogradConvolution> winograd;
        Arguments arguments;
        int threads; // as many as it was made for
    };
    std::vector<Step> steps;
    std::vector<memory> inputs;                      // plain; the caller's data is set before each run
    std::vector<memory> outputs;                     // plain; the result's storage is set before each run
    std::vector<std::vector<memory>> outputMemories; // per output, the memories that follow its storage
    std::vector<Storage> storage;
    std::vector<memory> weights; // kept alive with the steps that read them
};

class CompiledNetwork::PlanBuilder {
public:
    PlanBuilder(const NetworkGraph& graph, const std::vector<Shape>& shapes, Weights& weights, Plan& plan)
        : graph_(graph), shapes_(shapes), weights_(weights), plan_(plan), slots_(graph.values().size()),
          lastUse_(graph.values().size(), -1), consumers_(graph.values().size(), 0),
          isOutput_(graph.values().size(), false) {
        const auto& nodes = graph.nodes();
        for (size_t n = 0; n < nodes.size(); ++n)
            for (int input : nodes[n].inputs) {
                lastUse_[size_t(input)] = int(n);
                ++consumers_[size_t(input)];
            }
        for (int output : graph.outputs()) {
            isOutput_[size_t(output)] = true;
            lastUse_[size_t(output)] = std::numeric_limits<int>::max();
        }
    }

    void build() {
        for (size_t i = 0; i < graph_.inputs().size(); ++i) {
            const int value = graph_.inputs()[i];
            memory input(plainDesc(shapes_[size_t(value)]), cpuEngine(), DNNL_MEMORY_NONE);
            plan_.inputs.push_back(input);
            slots_[size_t(value)].data = input;
        }
        const auto& nodes = graph_.nodes();
        for (size_t n = 0; n < nodes.size();) {
            const size_t next = buildGroup(n);
            for (size_t k = n; k < next; ++k)
                for (int input : nodes[k].inputs)
                    if (lastUse_[size_t(input)] < int(next) && lastUse_[size_t(input)] >= int(n))
                        release(input);
            n = next;
        }
        std::vector<bool> given(buffers_.size(), false);
        for (int value : graph_.outputs()) {
            const Shape& shape = shapes_[size_t(value)];
            const memory::desc plain = plainDesc(shape);
            const Slot& slot = slots_[size_t(value)];
            memory output(plain, cpuEngine(), DNNL_MEMORY_NONE);
            plan_.outputShapes.push_back(shape);
            // An output in plain layout, alone in a buffer of exactly its size, is written straight
            // into the caller's tensor: every memory over that buffer follows the tensor at each run.
            if (slot.buffer >= 0 && !given[size_t(slot.buffer)] && !buffers_[size_t(slot.buffer)].hasParts
                && slot.data.get_desc() == plain && buffers_[size_t(slot.buffer)].bytes == plain.get_size()) {
                given[size_t(slot.buffer)] = true;
                plan_.outputs.push_back(output);
                plan_.outputMemories.push_back(memoriesOn_[size_t(slot.buffer)]);
                continue;
            }
            addReorder(slot.data, output);
            plan_.outputs.push_back(output);
            plan_.outputMemories.push_back({output});
        }
        attachScratchpad();
    }

private:
    struct Slot {
        memory data;
        int buffer = -1; // index into buffers_; -1 for the caller's inputs and constants
    };
    struct Buffer {
        size_t bytes = 0;
        void* data = nullptr;
        int users = 0;
        bool hasParts = false; // memories over parts of it, which cannot follow a caller's tensor
    };

    const NetworkGraph& graph_;
    const std::vector<Shape>& shapes_;
    Weights& weights_;
    Plan& plan_;
    std::vector<Slot> slots_;
    std::vector<int> lastUse_;   // the last node that reads each value
    std::vector<int> consumers_; // how many node inputs read each value
    std::vector<bool> isOutput_;
    std::vector<Buffer> buffers_;
    std::vector<std::vector<memory>> memoriesOn_;              // per buffer, every memory made over it
    std::vector<std::pair<size_t, memory::desc>> scratchpads_; // step index, what it needs

    const Shape& shapeOf(int value) const { return shapes_[size_t(value)]; }
    const NetworkValue& valueOf(int value) const { return graph_.values()[size_t(value)]; }
    bool isConstant(int value) const { return valueOf(value).constant >= 0; }
    const OnnxData& constantOf(int value) const { return graph_.constants()[size_t(valueOf(value).constant)]; }

    // The smallest free buffer that holds BYTES, or a new one.
    int acquire(size_t bytes) {
        int best = -1;
        for (size_t i = 0; i < buffers_.size(); ++i)
            if (buffers_[i].users == 0 && buffers_[i].bytes >= bytes
                && (best < 0 || buffers_[i].bytes < buffers_[size_t(best)].bytes))
                best = int(i);
        if (best < 0) {
            plan_.storage.push_back(allocate(bytes));
            buffers_.push_back({bytes, plan_.storage.back().get()});
            memoriesOn_.emplace_back();
            best = int(buffers_.size()) - 1;
        }
        buffers_[size_t(best)].users = 1;
        return best;
    }

    // Another description of the data of ON, which lies in one of the plan's buffers.
    memory view(const memory::desc& desc, const memory& on) {
        memory made(desc, cpuEngine(), on.get_data_handle());
        for (size_t i = 0; i < buffers_.size(); ++i)
            if (buffers_[i].data == on.get_data_handle())
                memoriesOn_[i].push_back(made);
        return made;
    }

    memory newMemory(const memory::desc& desc, int& buffer) {
        buffer = acquire(desc.get_size());
        memory made(desc, cpuEngine(), buffers_[size_t(buffer)].data);
        memoriesOn_[size_t(buffer)].push_back(made);
        return made;
    }

    void setSlot(int value, memory memory, int buffer) { slots_[size_t(value)] = {std::move(memory), buffer}; }

    void release(int value) {
        const int buffer = slots_[size_t(value)].buffer;
        if (buffer >= 0 && buffers_[size_t(buffer)].users > 0)
            --buffers_[size_t(buffer)].users;
    }

    // Whether VALUE's buffer may be overwritten by the group of nodes ending before NEXT: nothing
    // after the group reads it and no other value shares it.
    bool reusable(int value, size_t next) const {
        const int buffer = slots_[size_t(value)].buffer;
        return buffer >= 0 && !isOutput_[size_t(value)] && lastUse_[size_t(value)] < int(next)
            && buffers_[size_t(buffer)].users == 1;
    }

    // The threads a primitive of WORK is made for, within the plan's.
    int threadsForWork(double work) const {
        return int(std::clamp(std::ceil(work / workPerThread), 1.0, double(plan_.threads)));
    }
    int threadsForElements(const memory::desc& desc) const {
        return threadsForWork(workOf(double(desc.get_size() / sizeof(float))));
    }

    void addStep(dnnl::primitive primitive, Arguments arguments, const memory::desc& scratchpad, int threads) {
        if (scratchpad.get_size() > 0)
            scratchpads_.emplace_back(plan_.steps.size(), scratchpad);
        plan_.steps.push_back({std::move(primitive), nullptr, std::move(arguments), threads});
    }

    void addReorder(const memory& from, const memory& to) {
        const int threads = threadsForElements(to.get_desc());
        PoolThreads pool(threads);
        if (from.get_desc() == to.get_desc()) {
            // A copy in one layout: the library's reorder takes its slow general path for that,
            // an element-wise 1 x + 0 its vector one.
            dnnl::eltwise_forward::desc description(dnnl::prop_kind::forward_inference, dnnl::algorithm::eltwise_linear,
                                                    from.get_desc(), 1.0f, 0.0f);
            dnnl::eltwise_forward::primitive_desc copy(description, userScratchpad(), cpuEngine());
            addStep(dnnl::eltwise_forward(copy), {{DNNL_ARG_SRC, from}, {DNNL_ARG_DST, to}}, copy.scratchpad_desc(),
                    threads);
            return;
        }
        dnnl::reorder::primitive_desc description(cpuEngine(), from.get_desc(), cpuEngine(), to.get_desc(),
                                                  userScratchpad());
        addStep(dnnl::reorder(description), {{DNNL_ARG_FROM, from}, {DNNL_ARG_TO, to}}, description.scratchpad_desc(),
                threads);
    }

    // VALUE's memory in layout DESC: as it is, or reordered into a temporary buffer that the
    // caller gives back (TEMPORARY is then set).
    memory inLayout(int value, const memory::desc& desc, std::optional<int>& temporary) {
        const memory& current = slots_[size_t(value)].data;
        if (current.get_desc() == desc)
            return current;
        int buffer = -1;
        memory converted = newMemory(desc, buffer);
        addReorder(current, converted);
        temporary = buffer;
        return converted;
    }

    // As inLayout, but always in the plan's own memory: for views that describe the same data in
    // another way, which cannot follow the caller's input from run to run.
    memory ownedInLayout(int value, const memory::desc& desc, std::optional<int>& temporary) {
        if (slots_[size_t(value)].buffer >= 0)
            return inLayout(value, desc, temporary);
        int buffer = -1;
        memory copy = newMemory(desc, buffer);
        addReorder(slots_[size_t(value)].data, copy);
        temporary = buffer;
        return copy;
    }

    void giveBack(const std::optional<int>& temporary) {
        if (temporary)
            --buffers_[size_t(*temporary)].users;
    }

    // A constant as plain memory of RANK dimensions (leading ones added), owned by the plan.
    memory constantMemory(int value, size_t rank) {
        const OnnxData& data = constantOf(value);
        Shape shape(data.dimensions.begin(), data.dimensions.end());
        while (shape.size() < rank)
            shape.insert(shape.begin(), 1);
        memory constant(plainDesc(shape), cpuEngine());
        std::memcpy(constant.get_data_handle(), data.floats.data(), data.floats.size() * sizeof(float));
        plan_.weights.push_back(constant);
        return constant;
    }

    std::optional<Affine> scalarAffine(const NetworkNode& node, int operand) const {
        if (node.inputs.size() != 2)
            return std::nullopt;
        const bool first = node.inputs[0] == operand;
        const int other = first ? node.inputs[1] : node.inputs[0];
        if (!isConstant(other) || constantOf(other).floats.size() != 1
            || shapeOf(other).size() > shapeOf(operand).size())
            return std::nullopt;
        const float c = constantOf(other).floats[0];
        switch (node.kind) {
        case Kind::add: return Affine{1, c};
        case Kind::subtract: return first ? Affine{1, -c} : Affine{-1, c};
        case Kind::multiply: return Affine{c, 0};
        case Kind::divide:
            if (first)
                return Affine{1 / c, 0};
            return std::nullopt;
        default: return std::nullopt;
        }
    }

    // Collects, from node NEXT on, the nodes that only transform VALUE element by element (ReLU,
    // arithmetic with a scalar constant and, when SUM is given, one addition of a value of the
    // same shape made earlier) as post-operations. Returns the node after the last one taken;
    // VALUE becomes the value the last one makes.
    size_t collectPostOperations(size_t next, int& value, PostOperations& operations, int* sum) {
        const auto& nodes = graph_.nodes();
        while (next < nodes.size() && consumers_[size_t(value)] == 1 && !isOutput_[size_t(value)]) {
            const NetworkNode& node = nodes[next];
            if (std::find(node.inputs.begin(), node.inputs.end(), value) == node.inputs.end())
                break;
            if (node.kind == Kind::relu) {
                if (!operations.add({PostOperation::Kind::relu}))
                    break;
            } else if (const auto affine = scalarAffine(node, value)) {
                if (shapeOf(node.output) != shapeOf(value)
                    || !operations.add({PostOperation::Kind::linear, affine->alpha, affine->beta}))
                    break;
            } else if (sum && *sum < 0 && node.kind == Kind::add) {
                const int other = node.inputs[0] == value ? node.inputs[1] : node.inputs[0];
                if (other == value || isConstant(other) || shapeOf(other) != shapeOf(value)
                    || !operations.add({PostOperation::Kind::sum}))
                    break;
                *sum = other;
            } else {
                break;
            }
            value = node.output;
            ++next;
        }
        return next;
    }

    // The builder of each kind of node: it builds the node and those after it that it takes in
    // (post-operations), and returns the index of the next node to build.
    using Builder = size_t (PlanBuilder::*)(size_t);
    static Builder builderFor(Kind kind) {
        static constexpr std::pair<Kind, Builder> builders[] = {
            {Kind::convolution, &PlanBuilder::buildConvolution},
            {Kind::transposedConvolution, &PlanBuilder::buildConvolution},
            {Kind::relu, &PlanBuilder::buildElementwise},
            {Kind::add, &PlanBuilder::buildElementwise},
            {Kind::subtract, &PlanBuilder::buildElementwise},
            {Kind::multiply, &PlanBuilder::buildElementwise},
            {Kind::divide, &PlanBuilder::buildElementwise},
            {Kind::resize, &PlanBuilder::buildResize},
            {Kind::depthToSpace, &PlanBuilder::buildDepthToSpace},
            {Kind::concat, &PlanBuilder::buildConcat},
            {Kind::softmax, &PlanBuilder::buildSoftmax},
            {Kind::slice, &PlanBuilder::buildSlice},
            {Kind::transpose, &PlanBuilder::buildTranspose},
            {Kind::identity, &PlanBuilder::buildIdentity},
        };
        for (const auto& [each, builder] : builders)
            if (each == kind)
                return builder;
        return nullptr;
    }

    size_t buildGroup(size_t n) {
        const NetworkNode& node = graph_.nodes()[n];
        const Builder builder = builderFor(node.kind);
        if (!builder)
            throw std::runtime_error(node.label + " has no builder");
        try {
            return (this->*builder)(n);
        } catch (const dnnl::error& problem) {
            throw std::runtime_error(node.label + " cannot run here: " + problem.what());
        }
    }

    size_t buildIdentity(size_t n) {
        const NetworkNode& node = graph_.nodes()[n];
        const int input = node.inputs[0];
        slots_[size_t(node.output)] = slots_[size_t(input)];
        if (slots_[size_t(input)].buffer >= 0)
            ++buffers_[size_t(slots_[size_t(input)].buffer)].users;
        return n + 1;
    }

    size_t buildConvolution(size_t n) {
        try {
            return buildConvolutionGroup(n, true);
        } catch (const dnnl::error&) {
            return buildConvolutionGroup(n, false); // the library may not fuse every chain
        }
    }

    // A convolution's geometry as the kernel library counts it.
    struct ConvolutionGeometry {
        bool transposed;
        int64_t groups, inputs, outputs; // channels
        memory::dims weightDims;         // output channels first, groups in front
        memory::format_tag weightTag;    // the file's order of the weights in those dimensions
        memory::dims strides, dilations, padBegin, padEnd;
    };

    ConvolutionGeometry geometryOf(const NetworkNode& node) const {
        const Shape& weightShape = shapeOf(node.weight);
        ConvolutionGeometry g;
        g.transposed = node.kind == Kind::transposedConvolution;
        g.groups = node.groups;
        g.outputs = g.transposed ? weightShape[1] * g.groups : weightShape[0];
        g.inputs = g.transposed ? weightShape[0] : weightShape[1] * g.groups;
        g.weightDims = {g.outputs / g.groups, g.inputs / g.groups, weightShape[2], weightShape[3]};
        g.weightTag = g.transposed ? memory::format_tag::iohw : memory::format_tag::oihw;
        if (g.groups > 1) {
            g.weightDims.insert(g.weightDims.begin(), g.groups);
            g.weightTag = g.transposed ? memory::format_tag::giohw : memory::format_tag::goihw;
        }
        g.strides = {node.strides[0], node.strides[1]};
        g.dilations = {node.dilations[0] - 1, node.dilations[1] - 1};
        g.padBegin = {node.padBegin[0], node.padBegin[1]};
        g.padEnd = {node.padEnd[0], node.padEnd[1]};
        if (g.transposed)
            g.padEnd = {node.padEnd[0] - node.outputPadding[0], node.padEnd[1] - node.outputPadding[1]};
        return g;
    }

    // What a convolution step was made as: the library's primitive, or our Winograd convolution,
    // and the layouts it reads and writes.
    struct ConvolutionChoice {
        memory::desc source, weights, destination, scratchpad;
        dnnl::primitive primitive;
        std::shared_ptr<const WinogradConvolution> winograd;
    };

    ConvolutionChoice chooseConvolution(size_t n, const ConvolutionGeometry& g,
                                        const PostOperations& operations) const {
        const NetworkNode& node = graph_.nodes()[n];
        const Shape& inputShape = shapeOf(node.inputs[0]);
        const Shape& outputShape = shapeOf(node.output);
        ConvolutionChoice chosen;
        const WinogradConvolution::Size winogradSize{inputShape[0], g.inputs, g.outputs, inputShape[2], inputShape[3]};
        if (const auto& prepared = weights_.winograd[n]; prepared && WinogradConvolution::suits(winogradSize)) {
            chosen.winograd = std::make_shared<WinogradConvolution>(winogradSize, prepared, operations.list(),
                                                                    *WinogradConvolution::widest());
            const auto layout = chosen.winograd->blockSize() == 16 ? memory::format_tag::nChw16c
                                                                   : memory::format_tag::nChw8c;
            chosen.source = {dimsOf(inputShape), memory::data_type::f32, layout};
            chosen.destination = {dimsOf(outputShape), memory::data_type::f32, layout};
            return chosen;
        }
        // A convolution of a few channels in and out (the colour networks' mixing of planes) reads
        // and writes plain planes: blocking them would cost two reorders more than the work.
        const bool fewChannels = g.inputs < 8 && g.outputs < 8;
        const memory::desc source = fewChannels ? plainDesc(inputShape) : anyDesc(inputShape);
        const memory::desc weights(g.weightDims, memory::data_type::f32, memory::format_tag::any);
        const memory::desc bias = node.bias >= 0
                                    ? memory::desc({g.outputs}, memory::data_type::f32, memory::format_tag::a)
                                    : memory::desc();
        const memory::desc destination = fewChannels ? plainDesc(outputShape) : anyDesc(outputShape);
        const auto attributes = userScratchpad(operations.toLibrary());
        const auto take = [&](const auto& made, auto primitive) {
            chosen.source = made.src_desc(), chosen.weights = made.weights_desc();
            chosen.destination = made.dst_desc(), chosen.scratchpad = made.scratchpad_desc();
            chosen.primitive = primitive;
        };
        if (g.transposed) {
            dnnl::deconvolution_forward::desc description(dnnl::prop_kind::forward_inference,
                                                          dnnl::algorithm::deconvolution_direct, source, weights, bias,
                                                          destination, g.strides, g.dilations, g.padBegin, g.padEnd);
            dnnl::deconvolution_forward::primitive_desc made(description, attributes, cpuEngine());
            take(made, dnnl::deconvolution_forward(made));
        } else {
            dnnl::convolution_forward::desc description(dnnl::prop_kind::forward_inference,
                                                        dnnl::algorithm::convolution_direct, source, weights, bias,
                                                        destination, g.strides, g.dilations, g.padBegin, g.padEnd);
            dnnl::convolution_forward::primitive_desc made(description, attributes, cpuEngine());
            take(made, dnnl::convolution_forward(made));
        }
        return chosen;
    }

    // The weights in the layout the primitive wants, reordered by the first plan that wants it,
    // and the bias.
    void addWeights(size_t n, const ConvolutionGeometry& g, const memory::desc& layout, Arguments& arguments) {
        const NetworkNode& node = graph_.nodes()[n];
        auto& reordered = weights_.reordered;
        auto found = std::find_if(reordered.begin(), reordered.end(),
                                  [&](const auto& made) { return made.node == n && made.layout == layout; });
        if (found == reordered.end()) {
            memory plainWeights({g.weightDims, memory::data_type::f32, g.weightTag}, cpuEngine(),
                                const_cast<float*>(constantOf(node.weight).floats.data()));
            memory chosenWeights(layout, cpuEngine());
            dnnl::reorder(plainWeights, chosenWeights).execute(plan_.stream, plainWeights, chosenWeights);
            plan_.stream.wait();
            found = reordered.insert(reordered.end(), {n, layout, chosenWeights});
        }
        arguments[DNNL_ARG_WEIGHTS] = found->data;
        if (node.bias >= 0)
            arguments[DNNL_ARG_BIAS] = constantMemory(node.bias, 1);
    }

    // Where a convolution writes. With a residual SUM the destination starts out holding the other
    // addend: that addend's own buffer where nothing after the group NEXT needs it, else a copy.
    std::pair<memory, int> convolutionDestination(const memory::desc& desc, int input, int sum, size_t next) {
        int buffer = -1;
        if (sum < 0)
            return {newMemory(desc, buffer), buffer};
        const memory& addend = slots_[size_t(sum)].data;
        if (sum != input && addend.get_desc() == desc && reusable(sum, next)) {
            buffer = slots_[size_t(sum)].buffer;
            ++buffers_[size_t(buffer)].users;
            return {addend, buffer};
        }
        memory output = newMemory(desc, buffer);
        addReorder(addend, output);
        return {output, buffer};
    }

    size_t buildConvolutionGroup(size_t n, bool fuse) {
        const NetworkNode& node = graph_.nodes()[n];
        const int input = node.inputs[0];
        int result = node.output;
        int sum = -1;
        PostOperations operations;
        const size_t next = fuse ? collectPostOperations(n + 1, result, operations, &sum) : n + 1;
        const ConvolutionGeometry geometry = geometryOf(node);

        // Multiply-adds: every weight once per output position (per input position when transposed).
        const Shape& positions = shapeOf(geometry.transposed ? input : node.output);
        const int threads = threadsForWork(double(Tensor::elementCount(shapeOf(node.weight)))
                                           * double(positions[0] * positions[2] * positions[3]));
        PoolThreads pool(threads);
        ConvolutionChoice chosen = chooseConvolution(n, geometry, operations);

        Arguments arguments;
        if (!chosen.winograd)
            addWeights(n, geometry, chosen.weights, arguments);
        std::optional<int> temporary;
        arguments[DNNL_ARG_SRC] = inLayout(input, chosen.source, temporary);
        const auto [output, buffer] = convolutionDestination(chosen.destination, input, sum, next);
        arguments[DNNL_ARG_DST] = output;
        addStep(chosen.primitive, std::move(arguments), chosen.scratchpad, threads);
        plan_.steps.back().winograd = std::move(chosen.winograd);
        giveBack(temporary);
        setSlot(result, output, buffer);
        return next;
    }

    // ReLU and arithmetic: an element-wise primitive for one operand, a binary one for two, with
    // the element-wise nodes that follow as post-operations.
    size_t buildElementwise(size_t n) {
        const NetworkNode& node = graph_.nodes()[n];
        int operand = node.inputs[0];
        std::optional<Affine> affine;
        if (node.kind != Kind::relu) {
            if ((affine = scalarAffine(node, node.inputs[0])))
                operand = node.inputs[0];
            else if ((affine = scalarAffine(node, node.inputs[1])))
                operand = node.inputs[1];
        }
        if (node.kind == Kind::relu || affine) {
            if (shapeOf(node.output) != shapeOf(operand))
                return buildBinary(n);
            // Scalar arithmetic in a row becomes one linear step.
            int result = node.output;
            size_t next = n + 1;
            if (affine) {
                while (next < graph_.nodes().size() && consumers_[size_t(result)] == 1 && !isOutput_[size_t(result)]) {
                    const auto following = scalarAffine(graph_.nodes()[next], result);
                    if (!following || shapeOf(graph_.nodes()[next].output) != shapeOf(result))
                        break;
                    affine = Affine{following->alpha * affine->alpha,
                                    following->alpha * affine->beta + following->beta};
                    result = graph_.nodes()[next++].output;
                }
            }
            const memory& source = slots_[size_t(operand)].data;
            const int threads = threadsForElements(source.get_desc());
            PoolThreads pool(threads);
            dnnl::eltwise_forward::desc description(
                dnnl::prop_kind::forward_inference,
                affine ? dnnl::algorithm::eltwise_linear : dnnl::algorithm::eltwise_relu, source.get_desc(),
                affine ? affine->alpha : 0.0f, affine ? affine->beta : 0.0f);
            dnnl::eltwise_forward::primitive_desc chosen(description, userScratchpad(), cpuEngine());
            const auto [output, buffer] = destinationFor(operand, chosen.dst_desc(), next);
            addStep(dnnl::eltwise_forward(chosen), {{DNNL_ARG_SRC, source}, {DNNL_ARG_DST, output}},
                    chosen.scratchpad_desc(), threads);
            setSlot(result, output, buffer);
            return next;
        }
        return buildBinary(n);
    }

    size_t buildBinary(size_t n) {
        const NetworkNode& node = graph_.nodes()[n];
        const Shape& shape = shapeOf(node.output);
        int full = node.inputs[0], other = node.inputs[1];
        bool swapped = false;
        if (shapeOf(full) != shape || isConstant(full)) {
            std::swap(full, other);
            swapped = true;
        }
        if (shapeOf(full) != shape || isConstant(full))
            throw std::runtime_error(node.label + " broadcasts both of its operands, which is not supported");

        PostOperations operations;
        // With the operands swapped, a - b is -(b - a) and a / b is (b / a) to the power -1.
        if (swapped && node.kind == Kind::subtract)
            operations.add({PostOperation::Kind::linear, -1.0f, 0.0f});
        if (swapped && node.kind == Kind::divide)
            operations.add({PostOperation::Kind::reciprocal});
        int result = node.output;
        const size_t next = collectPostOperations(n + 1, result, operations, nullptr);

        const memory& source = slots_[size_t(full)].data;
        std::optional<int> temporary;
        memory second;
        if (isConstant(other))
            second = constantMemory(other, shape.size());
        else if (shapeOf(other) == shape)
            second = inLayout(other, source.get_desc(), temporary);
        else
            second = inLayout(other, plainDesc(shapeOf(other)), temporary);
        if (second.get_desc().dims().size() != shape.size())
            throw std::runtime_error(node.label + " combines tensors of different ranks");

        const auto algorithm = node.kind == Kind::add      ? dnnl::algorithm::binary_add
                             : node.kind == Kind::subtract ? dnnl::algorithm::binary_sub
                             : node.kind == Kind::multiply ? dnnl::algorithm::binary_mul
                                                           : dnnl::algorithm::binary_div;
        const int threads = threadsForElements(source.get_desc());
        PoolThreads pool(threads);
        dnnl::binary::desc description(algorithm, source.get_desc(), second.get_desc(), source.get_desc());
        dnnl::binary::primitive_desc chosen(description, userScratchpad(operations.toLibrary()), cpuEngine());
        const auto [output, buffer] = destinationFor(full, chosen.dst_desc(), next, other);
        addStep(dnnl::binary(chosen), {{DNNL_ARG_SRC_0, source}, {DNNL_ARG_SRC_1, second}, {DNNL_ARG_DST, output}},
                chosen.scratchpad_desc(), threads);
        giveBack(temporary);
        setSlot(result, output, buffer);
        return next;
    }

    // Where an element-wise step writes: over its source when nothing else needs it, else a new buffer.
    std::pair<memory, int> destinationFor(int source, const memory::desc& desc, size_t next, int otherSource = -1) {
        const Slot& slot = slots_[size_t(source)];
        const bool sharedWithOther = otherSource >= 0 && slots_[size_t(otherSource)].buffer == slot.buffer;
        if (slot.data.get_desc() == desc && reusable(source, next) && !sharedWithOther) {
            ++buffers_[size_t(slot.buffer)].users;
            return {slot.data, slot.buffer};
        }
        int buffer = -1;
        memory output = newMemory(desc, buffer);
        return {output, buffer};
    }

    size_t buildResize(size_t n) {
        const NetworkNode& node = graph_.nodes()[n];
        const int input = node.inputs[0];
        const Shape& shape = shapeOf(node.output);
        const auto make = [&](const memory::desc& source, const memory::desc& destination) {
            dnnl::resampling_forward::desc description(dnnl::prop_kind::forward_inference,
                                                       dnnl::algorithm::resampling_linear, source, destination);
            return dnnl::resampling_forward::primitive_desc(description, userScratchpad(), cpuEngine());
        };
        std::optional<int> temporary;
        memory source = slots_[size_t(input)].data;
        const int threads = threadsForElements(plainDesc(shape));
        PoolThreads pool(threads);
        dnnl::resampling_forward::primitive_desc chosen;
        try {
            chosen = make(source.get_desc(), anyDesc(shape));
        } catch (const dnnl::error&) {
            source = inLayout(input, plainDesc(shapeOf(input)), temporary);
            chosen = make(source.get_desc(), plainDesc(shape));
        }
        int buffer = -1;
        memory output = newMemory(chosen.dst_desc(), buffer);
        addStep(dnnl::resampling_forward(chosen), {{DNNL_ARG_SRC, source}, {DNNL_ARG_DST, output}},
                chosen.scratchpad_desc(), threads);
        giveBack(temporary);
        setSlot(node.output, output, buffer);
        return n + 1;
    }

    // Depth to space is a reorder between two views of plain memory: the input read as
    // [N, C, b, b, H, W] (CRD) or [N, b, b, C, H, W] (DCR), written where each element lands.
    size_t buildDepthToSpace(size_t n) {
        const NetworkNode& node = graph_.nodes()[n];
        const int input = node.inputs[0];
        const Shape& in = shapeOf(input);
        const Shape& out = shapeOf(node.output);
        const int64_t b = node.blockSize, C = out[1], H = in[2], W = in[3];
        std::optional<int> temporary;
        const memory source = ownedInLayout(input, plainDesc(in), temporary);
        int buffer = -1;
        memory output = newMemory(plainDesc(out), buffer);

        // Logical order [N, C, i, j, H, W]: the output element (n, c, h b + i, w b + j).
        const memory::dims dims = {in[0], C, b, b, H, W};
        const int64_t planeSize = H * W;
        const memory::dims sourceStrides =
            node.columnRowDepth ? memory::dims{in[1] * planeSize, b * b * planeSize, b * planeSize, planeSize, W, 1}
                                : memory::dims{in[1] * planeSize, planeSize, b * C * planeSize, C * planeSize, W, 1};
        const int64_t outWidth = W * b;
        const memory::dims destinationStrides = {C * H * b * outWidth, H * b * outWidth, outWidth, 1, b * outWidth, b};
        memory from = view({dims, memory::data_type::f32, sourceStrides}, source);
        memory to = view({dims, memory::data_type::f32, destinationStrides}, output);
        addReorder(from, to);
        giveBack(temporary);
        setSlot(node.output, output, buffer);
        return n + 1;
    }

    size_t buildConcat(size_t n) {
        const NetworkNode& node = graph_.nodes()[n];
        const Shape& shape = shapeOf(node.output);
        if (const auto layout = runLayout(node))
            return buildConcatOfRuns(n, *layout);
        std::vector<std::optional<int>> temporaries(node.inputs.size());
        std::vector<memory> sources;
        std::vector<memory::desc> descs;
        for (int input : node.inputs) {
            sources.push_back(slots_[size_t(input)].data);
            descs.push_back(sources.back().get_desc());
        }
        const int threads = threadsForElements(plainDesc(shape));
        PoolThreads pool(threads);
        dnnl::concat::primitive_desc chosen;
        try {
            chosen = dnnl::concat::primitive_desc(int(node.axis), descs, cpuEngine(), userScratchpad());
        } catch (const dnnl::error&) {
            for (size_t i = 0; i < node.inputs.size(); ++i) {
                sources[i] = inLayout(node.inputs[i], plainDesc(shapeOf(node.inputs[i])), temporaries[i]);
                descs[i] = sources[i].get_desc();
            }
            chosen = dnnl::concat::primitive_desc(plainDesc(shape), int(node.axis), descs, cpuEngine(),
                                                  userScratchpad());
        }
        int buffer = -1;
        memory output = newMemory(chosen.dst_desc(), buffer);
        Arguments arguments{{DNNL_ARG_DST, output}};
        for (size_t i = 0; i < sources.size(); ++i)
            arguments[DNNL_ARG_MULTIPLE_SRC + int(i)] = sources[i];
        addStep(dnnl::concat(chosen), std::move(arguments), chosen.scratchpad_desc(), threads);
        for (const auto& temporary : temporaries)
            giveBack(temporary);
        setSlot(node.output, output, buffer);
        return n + 1;
    }

    // The layout in which every input of a concatenation is one unbroken run of the output: only
    // ones before the axis, and all inputs plain, or all blocked by channels (the axis) in blocks
    // they fill exactly. None when there is no such layout.
    std::optional<memory::format_tag> runLayout(const NetworkNode& node) const {
        const Shape& shape = shapeOf(node.output);
        for (size_t d = 0; d < size_t(node.axis); ++d)
            if (shape[d] != 1)
                return std::nullopt;
        std::vector<memory::format_tag> layouts = {plainTag(shape.size())};
        if (shape.size() == 4 && node.axis == 1)
            layouts.insert(layouts.end(), {memory::format_tag::nChw8c, memory::format_tag::nChw16c});
        for (memory::format_tag layout : layouts) {
            const int64_t block = layout == memory::format_tag::nChw8c  ? 8
                                : layout == memory::format_tag::nChw16c ? 16
                                                                        : 1;
            const bool all = std::all_of(node.inputs.begin(), node.inputs.end(), [&](int input) {
                const Shape& in = shapeOf(input);
                return in[1] % block == 0
                    && slots_[size_t(input)].data.get_desc()
                           == memory::desc(dimsOf(in), memory::data_type::f32, layout);
            });
            if (all)
                return layout;
        }
        return std::nullopt;
    }

    // The library's concatenation copies on one thread; a copy of each input into its run of the
    // output runs on all of them.
    size_t buildConcatOfRuns(size_t n, memory::format_tag layout) {
        const NetworkNode& node = graph_.nodes()[n];
        int buffer = -1;
        memory output = newMemory({dimsOf(shapeOf(node.output)), memory::data_type::f32, layout}, buffer);
        buffers_[size_t(buffer)].hasParts = true;
        auto* at = static_cast<std::uint8_t*>(output.get_data_handle());
        for (int input : node.inputs) {
            const memory::desc part = slots_[size_t(input)].data.get_desc();
            addReorder(slots_[size_t(input)].data, memory(part, cpuEngine(), at));
            at += part.get_size();
        }
        setSlot(node.output, output, buffer);
        return n + 1;
    }

    size_t buildSoftmax(size_t n) {
        const NetworkNode& node = graph_.nodes()[n];
        const int input = node.inputs[0];
        const Shape& shape = shapeOf(input);
        const auto make = [&](const memory::desc& data, int axis) {
            dnnl::softmax_forward::desc description(dnnl::prop_kind::forward_inference, data, axis);
            return dnnl::softmax_forward::primitive_desc(description, userScratchpad(), cpuEngine());
        };
        std::optional<int> temporary;
        memory source = slots_[size_t(input)].data;
        const int threads = threadsForElements(plainDesc(shape));
        PoolThreads pool(threads);
        dnnl::softmax_forward::primitive_desc chosen;
        memory::desc outputDesc;
        if (node.softmaxOverTrailing) {
            // Older files: one softmax over everything from the axis on, as a matrix.
            source = ownedInLayout(input, plainDesc(shape), temporary);
            int64_t rows = 1, columns = 1;
            for (size_t i = 0; i < shape.size(); ++i)
                (int64_t(i) < node.axis ? rows : columns) *= shape[i];
            const memory::desc matrix = plainDesc({rows, columns});
            source = view(matrix, source);
            chosen = make(matrix, 1);
            outputDesc = plainDesc(shape);
        } else {
            try {
                chosen = make(source.get_desc(), int(node.axis));
            } catch (const dnnl::error&) {
                source = inLayout(input, plainDesc(shape), temporary);
                chosen = make(source.get_desc(), int(node.axis));
            }
            outputDesc = chosen.dst_desc();
        }
        int buffer = -1;
        memory output = newMemory(outputDesc, buffer);
        memory written = node.softmaxOverTrailing ? view(chosen.dst_desc(), output) : output;
        addStep(dnnl::softmax_forward(chosen), {{DNNL_ARG_SRC, source}, {DNNL_ARG_DST, written}},
                chosen.scratchpad_desc(), threads);
        giveBack(temporary);
        setSlot(node.output, output, buffer);
        return n + 1;
    }

    size_t buildSlice(size_t n) {
        const NetworkNode& node = graph_.nodes()[n];
        const int input = node.inputs[0];
        const Shape& in = shapeOf(input);
        const Shape& out = shapeOf(node.output);
        memory::dims offsets(in.size(), 0);
        for (size_t k = 0; k < node.sliceAxes.size(); ++k) {
            const int64_t size = in[size_t(node.sliceAxes[k])];
            const int64_t start = node.sliceStarts[k];
            offsets[size_t(node.sliceAxes[k])] = start < 0 ? std::max(start, -size) + size : std::min(start, size);
        }
        std::optional<int> temporary;
        const memory source = ownedInLayout(input, plainDesc(in), temporary);
        int buffer = -1;
        memory output = newMemory(plainDesc(out), buffer);
        addReorder(view(plainDesc(in).submemory_desc(dimsOf(out), offsets), source), output);
        giveBack(temporary);
        setSlot(node.output, output, buffer);
        return n + 1;
    }

    // A transpose is a reorder from the input read in the output's order of dimensions.
    size_t buildTranspose(size_t n) {
        const NetworkNode& node = graph_.nodes()[n];
        const int input = node.inputs[0];
        const Shape& in = shapeOf(input);
        const Shape& out = shapeOf(node.output);
        memory::dims inputStrides(in.size(), 1);
        for (size_t i = in.size(); i-- > 1;)
            inputStrides[i - 1] = inputStrides[i] * in[i];
        memory::dims strides;
        for (int64_t axis : node.permutation)
            strides.push_back(inputStrides[size_t(axis)]);
        std::optional<int> temporary;
        const memory source = ownedInLayout(input, plainDesc(in), temporary);
        int buffer = -1;
        memory output = newMemory(plainDesc(out), buffer);
        addReorder(view({dimsOf(out), memory::data_type::f32, strides}, source), output);
        giveBack(temporary);
        setSlot(node.output, output, buffer);
        return n + 1;
    }

    void attachScratchpad() {
        size_t largest = 0;
        for (const auto& [step, desc] : scratchpads_)
            largest = std::max(largest, desc.get_size());
        if (!largest)
            return;
        plan_.storage.push_back(allocate(largest));
        for (const auto& [step, desc] : scratchpads_)
            plan_.steps[step].arguments[DNNL_ARG_SCRATCHPAD] = memory(desc, cpuEngine(), plan_.storage.back().get());
    }
};

CompiledNetwork::CompiledNetwork(NetworkGraph graph) : graph_(std::move(graph)), weights_(std::make_unique<Weights>()) {
    const auto& nodes = graph_.nodes();
    weights_->winograd.resize(nodes.size());
    for (size_t n = 0; n < nodes.size(); ++n) {
        const NetworkNode& node = nodes[n];
        if (node.kind != Kind::convolution)
            continue;
        const auto& weight = graph_.constants()[size_t(graph_.values()[size_t(node.weight)].constant)];
        const Shape weightShape(weight.dimensions.begin(), weight.dimensions.end());
        if (!isWinogradConvolution(node, weightShape))
            continue;
        const float* bias = node.bias >= 0
                              ? graph_.constants()[size_t(graph_.values()[size_t(node.bias)].constant)].floats.data()
                              : nullptr;
        weights_->winograd[n] = std::make_shared<const WinogradConvolution::Weights>(weightShape[1], weightShape[0],
                                                                                     weight.floats.data(), bias);
    }
}

CompiledNetwork::~CompiledNetwork() = default;

std::vector<Tensor> CompiledNetwork::run(const std::vector<Tensor>& inputs) {
    std::vector<Shape> inputShapes;
    for (const auto& input : inputs)
        inputShapes.push_back(input.shape);
    std::vector<Shape> shapes;
    int wanted = plan_ ? plan_->wantedThreads : 1;
    if (!plan_ || plan_->inputShapes != inputShapes) {
        plan_.reset();
        shapes = graph_.inferShapes(inputShapes);
        wanted = threadsFor(graph_, shapes);
    }
    // The cores that a filter render holds meanwhile are left to it; a plan made for more threads
    // than are free now is made again for fewer (the library keeps the kernels it generated).
    const auto cores = foundation::ProcessorCores::claim(wanted);
    if (plan_ && plan_->threads != cores.cores()) {
        shapes = graph_.inferShapes(inputShapes);
        plan_.reset();
    }
    if (!plan_) {
        auto plan = std::make_unique<Plan>();
        plan->inputShapes = inputShapes;
        plan->wantedThreads = wanted;
        plan->threads = cores.cores();
        try {
            PoolThreads threads(plan->threads);
            PlanBuilder(graph_, shapes, *weights_, *plan).build();
        } catch (const dnnl::error& problem) {
            throw std::runtime_error(std::string("the kernel library refuses the network: ") + problem.what());
        }
        plan_ = std::move(plan);
    }
    std::vector<Tensor> outputs;
    for (size_t i = 0; i < inputs.size(); ++i) {
        if (inputs[i].values.size() != size_t(Tensor::elementCount(inputs[i].shape)))
            throw std::runtime_error("an input holds fewer numbers than its shape");
        plan_->inputs[i].set_data_handle(const_cast<float*>(inputs[i].values.data()));
    }
    for (size_t i = 0; i < plan_->outputs.size(); ++i) {
        outputs.push_back({plan_->outputShapes[i], TensorValues(size_t(Tensor::elementCount(plan_->outputShapes[i])))});
        for (auto& follower : plan_->outputMemories[i])
            follower.set_data_handle(outputs.back().values.data());
    }
    try {
        PoolThreads threads(plan_->threads);
        int current = plan_->threads;
        for (auto& step : plan_->steps) {
            if (step.threads != current)
                omp_set_num_threads(current = step.threads);
            if (step.winograd)
                step.winograd->run(static_cast<const float*>(step.arguments.at(DNNL_ARG_SRC).get_data_handle()),
                                   static_cast<float*>(step.arguments.at(DNNL_ARG_DST).get_data_handle()));
            else
                step.primitive.execute(plan_->stream, step.arguments);
        }
        plan_->stream.wait();
    } catch (const dnnl::error& problem) {
        throw std::runtime_error(std::string("the kernel library failed: ") + problem.what());
    }
    return outputs;
}

} // namespace ml
