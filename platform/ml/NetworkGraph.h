#pragma once
// A network as the runtime understands it: an ONNX graph checked completely and turned into
// values (inputs, constants, node outputs) and typed nodes in the order they run.
//
// Building checks everything that can be checked without running: every operator is one the
// runtime supports, every attribute is in range, every input names a value made before it, no
// value is made twice, constants have the shapes their use needs, and the shapes of all values
// follow from the declared input shapes (a dimension the file leaves open stays open until a
// prediction fixes it). Any problem throws std::runtime_error naming the node and what is wrong.
#include "platform/ml/OnnxGraph.h"
#include "platform/ml/Tensor.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace ml {

struct NetworkNode {
    enum class Kind {
        convolution,
        transposedConvolution,
        relu,
        add,
        subtract,
        multiply,
        divide,
        resize,
        depthToSpace,
        concat,
        softmax,
        slice,
        transpose,
        identity,
    };

    Kind kind = Kind::identity;
    std::string label;       // "Conv \"name\"" for messages
    std::vector<int> inputs; // value indices; the optional ones left out are not listed
    int output = -1;

    // Convolutions: the weight and bias values (bias -1 when there is none) and the geometry.
    int weight = -1, bias = -1;
    int64_t groups = 1;
    std::array<int64_t, 2> kernel{}, strides{1, 1}, dilations{1, 1}, padBegin{}, padEnd{}, outputPadding{};

    // Concat and softmax: the axis, not negative. Softmax before operator set 13 runs over all
    // dimensions from the axis on.
    int64_t axis = 0;
    bool softmaxOverTrailing = false;

    // DepthToSpace: the block and whether channels are read depth-column-row (DCR) or
    // column-row-depth (CRD).
    int64_t blockSize = 1;
    bool columnRowDepth = false;

    // Resize (linear, half pixel): either the factors or the sizes of the four dimensions.
    std::vector<float> scales;
    std::vector<int64_t> sizes;

    // Slice: start and end along each listed axis (the ONNX clamping rules apply at a known size).
    std::vector<int64_t> sliceAxes, sliceStarts, sliceEnds;

    // Transpose: the input dimension each output dimension takes.
    std::vector<int64_t> permutation;
};

struct NetworkValue {
    std::string name;
    Shape shape;         // as far as the declared inputs fix it; -1 for a dimension left open
    int constant = -1;   // index into constants, or -1
    int graphInput = -1; // index into inputs, or -1
};

class NetworkGraph {
public:
    // The largest tensor a network may make, in elements (4 GB of floats).
    static constexpr int64_t maximumElements = int64_t(1) << 30;

    // Throws std::runtime_error.
    [[nodiscard]] static NetworkGraph build(const OnnxGraph& graph);

    const std::vector<NetworkValue>& values() const { return values_; }
    const std::vector<NetworkNode>& nodes() const { return nodes_; }
    const std::vector<OnnxData>& constants() const { return constants_; }
    const std::vector<int>& inputs() const { return inputs_; }   // value indices, in file order
    const std::vector<int>& outputs() const { return outputs_; } // value indices, in file order

    // The shape of every value for these input shapes (all known). Throws std::runtime_error
    // naming the node whose inputs do not fit.
    [[nodiscard]] std::vector<Shape> inferShapes(const std::vector<Shape>& inputShapes) const;

private:
    class Reader;

    std::vector<NetworkValue> values_;
    std::vector<NetworkNode> nodes_;
    std::vector<OnnxData> constants_;
    std::vector<int> inputs_;
    std::vector<int> outputs_;
};

std::string shapeText(const Shape& shape);

} // namespace ml
