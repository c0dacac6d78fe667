/*
 * Turns a parsed ONNX graph into a checked network of values, constants and nodes, and works out
 * the shape of each value. Reader goes through the file once. For each operator node it resolves
 * the input names to value indices, finds the operator's row in one table, lets that row's reader
 * check and fill the node, and then computes the output shape. Nodes may read only what was made
 * before them, so the stored order is also a valid order to run. Sizes the file leaves open stay
 * open while building; inferShapes later repeats the same shape functions with real input sizes. A
 * failed check throws std::runtime_error.
 */
#include "platform/ml/NetworkGraph.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <stdexcept>

namespace ml {

namespace {

using Kind = NetworkNode::Kind;
using AttributeType = OnnxAttribute::Type;

// Marks a dimension whose size is open until the real inputs are known. It must be tested for
// before any arithmetic: doubled it would be -2, which no later check would recognise as open.
constexpr int64_t unknown = -1;

std::string inQuotes(const std::string& text) { return "\"" + text + "\""; }

// For lists of plain numbers such as attributes, where -1 means -1. Shapes with open dimensions go
// through shapeText instead, which prints those as "?".
std::string listText(const std::vector<int64_t>& numbers) {
    std::string text = "[";
    for (size_t i = 0; i < numbers.size(); ++i)
        text += (i ? ", " : "") + std::to_string(numbers[i]);
    return text + "]";
}

[[noreturn]] void fail(const std::string& label, const std::string& problem) {
    throw std::runtime_error(label + " " + problem);
}

// The attributes of one node, read with their types and ranges checked.
class Attributes {
public:
    // Keeps a reference to the node, which must outlive this object, and its own copy of the
    // label.
    Attributes(const OnnxNode& node, std::string label) : node_(node), label_(std::move(label)) {}

    // The fallback is held to the range as well. Softmax's old default axis of 1, for example, is
    // refused for a tensor of one dimension, where the range is -1 to 0.
    int64_t integer(const char* name, int64_t fallback, int64_t low, int64_t high) const {
        const auto* attribute = find(name, AttributeType::integer);
        const int64_t value = attribute ? attribute->integer : fallback;
        if (value < low || value > high)
            fail(label_, "has " + std::string(name) + " " + std::to_string(value) + ", outside " + std::to_string(low)
                             + " to " + std::to_string(high));
        return value;
    }

    // A list of COUNT integers in [low, high], FALLBACK when the attribute is absent.
    std::vector<int64_t> integers(const char* name, size_t count, std::vector<int64_t> fallback, int64_t low,
                                  int64_t high) const {
        const auto* attribute = find(name, AttributeType::integers);
        std::vector<int64_t> values = attribute ? attribute->integers : std::move(fallback);
        // The count is checked for the fallback too, and before the range, so callers may index
        // the result up to COUNT without another test.
        if (values.size() != count)
            fail(label_, "has " + std::to_string(values.size()) + " values of " + name + " where it needs "
                             + std::to_string(count));
        for (int64_t value : values)
            if (value < low || value > high)
                fail(label_, "has " + std::string(name) + " " + listText(values) + ", outside " + std::to_string(low)
                                 + " to " + std::to_string(high));
        return values;
    }

    std::string text(const char* name, const std::string& fallback) const {
        const auto* attribute = find(name, AttributeType::text);
        return attribute ? attribute->text : fallback;
    }

    // Returns null when the node lacks the attribute, so callers can tell a missing one from a
    // default. An attribute that states no type passes, and the caller then reads the field of the
    // type it asked for.
    const OnnxAttribute* find(const char* name, AttributeType type) const {
        const auto* attribute = node_.attribute(name);
        if (attribute && attribute->type != type && attribute->type != AttributeType::undefined)
            fail(label_, "has an attribute " + std::string(name) + " of the wrong kind");
        return attribute;
    }

    // Attributes the runtime does not know are refused rather than ignored: they may change the result.
    void allowOnly(std::initializer_list<const char*> known) const {
        for (const auto& attribute : node_.attributes)
            if (std::none_of(known.begin(), known.end(), [&](const char* name) { return attribute.name == name; }))
                fail(label_, "has the attribute " + inQuotes(attribute.name) + ", which this runtime does not support");
    }

private:
    const OnnxNode& node_;
    std::string label_;
};

// The number of elements, unknown if an open dimension is met, or one more than the limit once the
// known sizes exceed it. Callers test for "greater than the limit", so a shape with an open
// dimension can pass while building and is measured again in inferShapes.
int64_t checkedProduct(const Shape& shape) {
    int64_t count = 1;
    for (int64_t dimension : shape) {
        if (dimension == unknown)
            return unknown;
        // Dividing the limit instead of multiplying the count keeps the product from overflowing.
        // With a limit of 100, the shape [20, 10] stops here because 20 > 100 / 10. A dimension of
        // 0 skips the division and makes the count 0.
        if (dimension && count > NetworkGraph::maximumElements / dimension)
            return NetworkGraph::maximumElements + 1;
        count *= dimension;
    }
    return count;
}

// An open size fits any other, so this is not transitive: 3 agrees with open and open with 4, but
// 3 does not agree with 4. Code that compares several shapes has to keep the known size as it
// goes, as concatOutput does.
bool agree(int64_t a, int64_t b) { return a == unknown || b == unknown || a == b; }

// Broadcasting of two shapes, numpy style.
Shape broadcast(const NetworkNode& node, const Shape& a, const Shape& b) {
    Shape result(std::max(a.size(), b.size()), 1);
    for (size_t i = 0; i < result.size(); ++i) {
        // Shapes are aligned at their last dimension and the missing leading ones count as 1. For
        // [1, 64, 8, 8] and [64, 1, 1] the second shape is read as [1, 64, 1, 1], and the result
        // is [1, 64, 8, 8].
        const int64_t x = i < result.size() - a.size() ? 1 : a[i - (result.size() - a.size())];
        const int64_t y = i < result.size() - b.size() ? 1 : b[i - (result.size() - b.size())];
        // The tests for 1 come first, so 1 against an open size stays open. An open size against 5
        // gives 5, because it can only turn out to be 1 or 5; inferShapes finds out if it is
        // neither.
        if (x == 1)
            result[i] = y;
        else if (y == 1)
            result[i] = x;
        else if (x == unknown || y == unknown)
            result[i] = x == unknown ? y : x;
        else if (x == y)
            result[i] = x;
        else
            fail(node.label, "cannot combine shapes " + shapeText(a) + " and " + shapeText(b));
    }
    return result;
}

void requireRank(const NetworkNode& node, const Shape& shape, size_t rank, const char* what) {
    if (shape.size() != rank)
        fail(node.label,
             "takes " + std::string(what) + " of " + std::to_string(rank) + " dimensions, not " + shapeText(shape));
}

Shape convolutionShape(const NetworkNode& node, const Shape& input, const Shape& weight) {
    // Must come before the input is indexed below. The weights need no such check here, since
    // readConvolutionWeights has already insisted on four dimensions.
    requireRank(node, input, 4, "an input");
    const bool transposed = node.kind == Kind::transposedConvolution;
    // The two kinds store their weights the other way round: a convolution as [outputs, inputs per
    // group, height, width], a transposed one as [inputs, outputs per group, height, width]. A
    // convolution with weights [64, 1, 3, 3] and 64 groups therefore takes 64 channels and makes
    // 64.
    const int64_t inputChannels = transposed ? weight[0] : weight[1] * node.groups;
    const int64_t outputChannels = transposed ? weight[1] * node.groups : weight[0];
    if (!agree(input[1], inputChannels))
        fail(node.label, "has weights for " + std::to_string(inputChannels) + " input channels, its input has "
                             + std::to_string(input[1]));
    // Height and width begin as open and stay so when the input's are; batch and channels are
    // known as far as the input and the weights tell.
    Shape output{input[0], outputChannels, unknown, unknown};
    for (int i = 0; i < 2; ++i) {
        const int64_t size = input[2 + i];
        if (size == unknown)
            continue;
        // The span the kernel covers with its gaps: 3 taps at dilation 2 cover 2 * (3 - 1) + 1 = 5
        // elements.
        const int64_t extent = node.dilations[i] * (node.kernel[i] - 1) + 1;
        const int64_t padded = node.padBegin[i] + node.padEnd[i];
        // With kernel 3, stride 2 and padding 1 on both sides, a convolution takes 224 to (224 + 2
        // - 3) / 2 + 1 = 112. The transposed one with output padding 1 leads back: 2 * 111 + 1 + 3
        // - 2 = 224.
        const int64_t result = transposed ? node.strides[i] * (size - 1) + node.outputPadding[i] + extent - padded
                                          : (size + padded - extent) / node.strides[i] + 1;
        // The second test is needed because integer division rounds towards zero. An input of 2
        // under a kernel of 3 with stride 2 gives (2 - 3) / 2 + 1 = 1, which looks valid although
        // the kernel does not fit.
        if (result < 1 || (!transposed && size + padded < extent))
            fail(node.label, "leaves nothing of an input of " + shapeText(input));
        output[2 + i] = result;
    }
    return output;
}

// The network's constant VALUE as integers (int64 or int32 tensors).
const std::vector<int64_t>& integerConstant(const std::vector<OnnxData>& constants, const NetworkValue& value,
                                            const std::string& label, const char* what) {
    if (value.constant < 0)
        fail(label, "needs its " + std::string(what) + " as a constant");
    const auto& data = constants[size_t(value.constant)];
    // Tensors of both integer types keep their numbers in the same list, so callers need not tell
    // them apart. The reference returned points into the constants and holds only until another
    // constant is added.
    if (data.elementType != OnnxTensor::int64Type && data.elementType != OnnxTensor::int32Type)
        fail(label, "needs its " + std::string(what) + " as integers");
    return data.integers;
}

// The output shapes of the operators, from the shapes of their inputs (some dimensions may be open).

Shape convolutionOutput(const NetworkNode& node, const std::vector<Shape>& shapes) {
    // The weights' shape comes from the same table as the input's, so whoever calls the shape
    // functions must have filled in the constants' shapes beforehand.
    return convolutionShape(node, shapes[size_t(node.inputs[0])], shapes[size_t(node.weight)]);
}

Shape sameAsInput(const NetworkNode& node, const std::vector<Shape>& shapes) { return shapes[size_t(node.inputs[0])]; }

Shape broadcastOutput(const NetworkNode& node, const std::vector<Shape>& shapes) {
    return broadcast(node, shapes[size_t(node.inputs[0])], shapes[size_t(node.inputs[1])]);
}

Shape resizeOutput(const NetworkNode& node, const std::vector<Shape>& shapes) {
    const Shape& input = shapes[size_t(node.inputs[0])];
    requireRank(node, input, 4, "an input");
    Shape output(4);
    for (size_t i = 0; i < 4; ++i) {
        // readResize sets either sizes or scales, never both, and an empty list of sizes means
        // scales. Sizes settle a dimension even where the input's is open; scales leave it open.
        if (!node.sizes.empty()) {
            if (i < 2 && !agree(input[i], node.sizes[i]))
                fail(node.label, "resizes the batch or the channels");
            output[i] = node.sizes[i];
        } else {
            // Rounds down: 5 elements at a scale of 1.5 make 7. One element at 0.5 would make 0,
            // which the check below refuses.
            output[i] = input[i] == unknown ? unknown : int64_t(std::floor(double(input[i]) * node.scales[i]));
        }
        if (output[i] != unknown && output[i] < 1)
            fail(node.label, "leaves nothing of an input of " + shapeText(input));
    }
    return output;
}

Shape depthToSpaceOutput(const NetworkNode& node, const std::vector<Shape>& shapes) {
    const Shape& input = shapes[size_t(node.inputs[0])];
    requireRank(node, input, 4, "an input");
    const int64_t block = node.blockSize;
    // Each output channel takes block * block input channels, one for each place in a block. With
    // blocks of 2, [1, 12, 8, 8] becomes [1, 3, 16, 16]; 10 channels could not be divided so.
    if (input[1] != unknown && input[1] % (block * block) != 0)
        fail(node.label, "cannot spread " + std::to_string(input[1]) + " channels over blocks of "
                             + std::to_string(block) + " x " + std::to_string(block));
    const auto times = [&](int64_t size) { return size == unknown ? unknown : size * block; };
    return {input[0], input[1] == unknown ? unknown : input[1] / (block * block), times(input[2]), times(input[3])};
}

Shape concatOutput(const NetworkNode& node, const std::vector<Shape>& shapes) {
    const auto in = [&](size_t i) -> const Shape& { return shapes[size_t(node.inputs[i])]; };
    // A copy that grows as the inputs are joined. Along the axis the sizes add up, and one open
    // size makes the sum open; elsewhere the sizes must agree. Joining [1, 8, ?, 4] and [1, 16, 6,
    // 4] along dimension 1 gives [1, 24, 6, 4].
    Shape output = in(0);
    for (size_t k = 1; k < node.inputs.size(); ++k) {
        const Shape& next = in(k);
        if (next.size() != output.size())
            fail(node.label, "joins shapes " + shapeText(output) + " and " + shapeText(next));
        for (size_t i = 0; i < output.size(); ++i) {
            if (int64_t(i) == node.axis)
                output[i] = output[i] == unknown || next[i] == unknown ? unknown : output[i] + next[i];
            else if (!agree(output[i], next[i]))
                fail(node.label, "joins shapes " + shapeText(in(0)) + " and " + shapeText(next) + " along dimension "
                                     + std::to_string(node.axis));
            else if (output[i] == unknown)
                output[i] = next[i];
        }
    }
    return output;
}

Shape sliceOutput(const NetworkNode& node, const std::vector<Shape>& shapes) {
    Shape output = shapes[size_t(node.inputs[0])];
    for (size_t k = 0; k < node.sliceAxes.size(); ++k) {
        // Still the input's own size, because readSlice refuses an axis named twice. The axes are
        // also non-negative and below the rank by now.
        const int64_t size = output[node.sliceAxes[k]];
        if (size == unknown)
            continue;
        // Negative indices count from the end; any number from the file is taken, without overflow.
        const auto clamp = [&](int64_t index) {
            // Clamping to -size before adding is what prevents overflow at the most negative
            // number. For a size of 10, a start of -3 becomes 7 and an end of the largest int64
            // becomes 10, so 3 elements remain; a start of -50 becomes 0.
            return index < 0 ? std::max(index, -size) + size : std::min(index, size);
        };
        // A start at or behind the end gives a length of 0 or less. Such an empty slice is
        // refused, not passed on as a dimension of 0.
        const int64_t length = clamp(node.sliceEnds[k]) - clamp(node.sliceStarts[k]);
        if (length < 1)
            fail(node.label, "leaves nothing of an input of " + shapeText(shapes[size_t(node.inputs[0])]));
        output[node.sliceAxes[k]] = length;
    }
    return output;
}

Shape transposeOutput(const NetworkNode& node, const std::vector<Shape>& shapes) {
    const Shape& input = shapes[size_t(node.inputs[0])];
    if (input.size() != node.permutation.size())
        fail(node.label,
             "reorders " + std::to_string(node.permutation.size()) + " dimensions of an input of " + shapeText(input));
    Shape output;
    // Output dimension k takes the size of input dimension permutation[k]: the order [0, 2, 3, 1]
    // turns [1, 3, 8, 6] into [1, 8, 6, 3].
    for (int64_t axis : node.permutation)
        output.push_back(input[size_t(axis)]);
    return output;
}

// One node of the file as its operator's reader sees it: the label for messages, the checked
// attributes, the inputs resolved to value indices (an optional one left out is -1, trailing
// ones are dropped), and the values made so far. Every check fails naming the node.
class NodeReader {
public:
    NodeReader(const OnnxNode& source, const std::string& label, std::vector<int> inputs, int64_t opset,
               const std::vector<NetworkValue>& values, const std::vector<OnnxData>& constants)
        : label(label), attributes(source, label), inputs(std::move(inputs)), opset(opset), values_(values),
          constants_(constants) {}

    // A reference to the caller's string, as the values and constants below are references to the
    // graph's lists. The reader is meant to live only while one node is read, and nothing is added
    // to the graph in that time.
    const std::string& label;
    const Attributes attributes;
    const std::vector<int> inputs;
    const int64_t opset;

    [[noreturn]] void fail(const std::string& problem) const { ml::fail(label, problem); }

    // Only the first LEAST inputs are sure to be present after this. A later one can still be -1
    // when a given input follows it, so readers test the optional ones before using them.
    void requireInputs(size_t least, size_t most) const {
        if (inputs.size() < least || inputs.size() > most)
            fail("has " + std::to_string(inputs.size()) + " inputs");
        for (size_t i = 0; i < least; ++i)
            if (inputs[i] < 0)
                fail("lacks its input " + std::to_string(i + 1));
    }

    const NetworkValue& value(int index) const { return values_[size_t(index)]; }
    // Converted to size_t, a negative index becomes huge and fails the bound, so a left-out input
    // has rank 0 instead of being read out of range.
    int64_t rank(int index) const {
        return size_t(index) < values_.size() ? int64_t(values_[size_t(index)].shape.size()) : 0;
    }

    // Operators compute on what the network is given, not on its weights alone.
    void requireComputed(int index) const {
        if (value(index).constant >= 0)
            fail("runs on a constant");
    }

    // Takes -1 for an input left out and reports it as missing. integerConstant below has no such
    // test, so its callers make sure first that the input is there.
    const OnnxData& floatConstant(int index, const char* what) const {
        if (index < 0 || value(index).constant < 0)
            fail("needs its " + std::string(what) + " as a constant");
        const auto& data = constants_[size_t(value(index).constant)];
        if (data.elementType != OnnxTensor::floatType)
            fail("needs its " + std::string(what) + " as 32-bit floats");
        return data;
    }

    const std::vector<int64_t>& integerConstant(int index, const char* what) const {
        return ml::integerConstant(constants_, value(index), label, what);
    }

private:
    const std::vector<NetworkValue>& values_;
    const std::vector<OnnxData>& constants_;
};

// The operators' readers: each checks its node's attributes and inputs and fills in what the
// runtime needs of it. The node's kind is set before.

// The weights' and the bias's shapes, then the geometry.
void readConvolutionWeights(const NodeReader& reader, NetworkNode& node, const OnnxData& weight) {
    const bool transposed = node.kind == Kind::transposedConvolution;
    if (weight.dimensions.size() != 4)
        reader.fail("has weights of shape " + listText(weight.dimensions) + "; only 2-D convolutions are supported");
    for (int64_t dimension : weight.dimensions)
        if (dimension < 1 || dimension > 65536)
            reader.fail("has weights of shape " + listText(weight.dimensions));
    // Set before the rest because the divisibility checks here and the number of output channels
    // in readConvolution depend on it. In both kinds the first weight dimension is the one divided
    // among the groups.
    node.groups = reader.attributes.integer("group", 1, 1, 65536);
    if (!transposed && weight.dimensions[0] % node.groups != 0)
        reader.fail("has " + std::to_string(weight.dimensions[0]) + " filters, not a multiple of its "
                    + std::to_string(node.groups) + " groups");
    if (transposed && weight.dimensions[0] % node.groups != 0)
        reader.fail("has " + std::to_string(weight.dimensions[0]) + " input channels, not a multiple of its "
                    + std::to_string(node.groups) + " groups");
    // The file may leave the kernel's size out, as the weights already give it. When it is stated
    // it has to match them, since the shape calculation uses the kernel and the data has the
    // weights' size.
    const auto kernel = reader.attributes.integers("kernel_shape", 2, {weight.dimensions[2], weight.dimensions[3]}, 1,
                                                   65536);
    if (kernel[0] != weight.dimensions[2] || kernel[1] != weight.dimensions[3])
        reader.fail("has a kernel of " + listText(kernel) + " and weights of shape " + listText(weight.dimensions));
    node.kernel = {kernel[0], kernel[1]};
}

void readConvolutionGeometry(const NodeReader& reader, NetworkNode& node) {
    const Attributes& attributes = reader.attributes;
    const std::string padding = attributes.text("auto_pad", "NOTSET");
    if (padding != "NOTSET" && padding != "VALID")
        reader.fail("has the padding " + inQuotes(padding) + "; only explicit padding is supported");
    const auto strides = attributes.integers("strides", 2, {1, 1}, 1, 1024);
    const auto dilations = attributes.integers("dilations", 2, {1, 1}, 1, 1024);
    // With VALID there is no padding, and a list of pads in the file is not looked at. Otherwise
    // the four numbers are both beginnings, then both ends: top, left, bottom, right.
    const auto pads = padding == "VALID" ? std::vector<int64_t>{0, 0, 0, 0}
                                         : attributes.integers("pads", 4, {0, 0, 0, 0}, 0, 65536);
    std::vector<int64_t> outputPadding{0, 0};
    if (node.kind == Kind::transposedConvolution) {
        if (attributes.find("output_shape", AttributeType::integers))
            reader.fail("has an output shape; only output padding is supported");
        outputPadding = attributes.integers("output_padding", 2, {0, 0}, 0, 1024);
        // Output padding has to stay below the larger of stride and dilation and within the
        // padding at the end. With stride 2, dilation 1 and end padding 1, an output padding of 1
        // passes and 2 does not.
        for (int i = 0; i < 2; ++i)
            if (outputPadding[i] >= std::max(strides[i], dilations[i]) || outputPadding[i] > pads[2 + i])
                reader.fail("has output padding " + listText(outputPadding)
                            + " that its strides and padding do not allow");
    }
    for (int i = 0; i < 2; ++i) {
        node.strides[i] = strides[i], node.dilations[i] = dilations[i];
        // Index 0 is height and 1 is width. The end padding lies two places after the beginning of
        // the same dimension.
        node.padBegin[i] = pads[i], node.padEnd[i] = pads[2 + i], node.outputPadding[i] = outputPadding[i];
    }
}

void readConvolution(const NodeReader& reader, NetworkNode& node) {
    const bool transposed = node.kind == Kind::transposedConvolution;
    if (transposed)
        reader.attributes.allowOnly(
            {"auto_pad", "dilations", "group", "kernel_shape", "pads", "strides", "output_padding"});
    else
        reader.attributes.allowOnly({"auto_pad", "dilations", "group", "kernel_shape", "pads", "strides"});
    reader.requireInputs(2, 3);
    const auto& inputs = reader.inputs;
    const auto& weight = reader.floatConstant(inputs[1], "weights");
    readConvolutionWeights(reader, node, weight);
    // Needs node.groups, so it has to follow readConvolutionWeights. Transposed weights of [64, 8,
    // 4, 4] with 2 groups make 16 channels, and the bias must then hold 16 numbers.
    const int64_t outputs = transposed ? weight.dimensions[1] * node.groups : weight.dimensions[0];
    readConvolutionGeometry(reader, node);
    node.weight = inputs[1];
    // Only the computed input is listed here; weights and bias have fields of their own. Code that
    // walks a node's inputs therefore does not meet them.
    node.inputs = {inputs[0]};
    if (inputs.size() == 3 && inputs[2] >= 0) {
        const auto& bias = reader.floatConstant(inputs[2], "bias");
        if (bias.dimensions.size() != 1 || bias.dimensions[0] != outputs)
            reader.fail("has a bias of shape " + listText(bias.dimensions) + " for " + std::to_string(outputs)
                        + " output channels");
        node.bias = inputs[2];
    }
    reader.requireComputed(inputs[0]);
}

// Relu and Identity.
void readUnary(const NodeReader& reader, NetworkNode& node) {
    reader.attributes.allowOnly({});
    reader.requireInputs(1, 1);
    node.inputs = reader.inputs;
    reader.requireComputed(reader.inputs[0]);
}

// Add, Sub, Mul and Div: one operand may be a constant of floats, not both.
void readArithmetic(const NodeReader& reader, NetworkNode& node) {
    reader.attributes.allowOnly({});
    reader.requireInputs(2, 2);
    // Any constant operand must be of floats. requireInputs has ruled out -1 by now, so both
    // indices can be looked up directly.
    for (int input : reader.inputs)
        if (reader.value(input).constant >= 0)
            reader.floatConstant(input, "constant operand");
    if (reader.value(reader.inputs[0]).constant >= 0 && reader.value(reader.inputs[1]).constant >= 0)
        reader.fail("combines two constants");
    node.inputs = reader.inputs;
}

void readResizeFactors(const NodeReader& reader, NetworkNode& node, int scalesInput) {
    const auto& scales = reader.floatConstant(reader.inputs[size_t(scalesInput)], "scales");
    if (scales.floats.size() != 4)
        reader.fail("has " + std::to_string(scales.floats.size()) + " scales for 4 dimensions");
    for (size_t i = 0; i < 4; ++i) {
        const float scale = scales.floats[i];
        // Written as the negation of what is allowed so that NaN is refused too: every comparison
        // with NaN is false. Batch and channels must keep a scale of exactly 1.
        if (!(i < 2 ? scale == 1.0f : scale > 0.0f && scale <= 64.0f))
            reader.fail("has the scale " + std::to_string(scale) + " for dimension " + std::to_string(i));
    }
    node.scales = scales.floats;
}

void readResizeSizes(const NodeReader& reader, NetworkNode& node, int sizesInput) {
    const auto& sizes = reader.integerConstant(reader.inputs[size_t(sizesInput)], "sizes");
    if (sizes.size() != 4)
        reader.fail("has " + std::to_string(sizes.size()) + " sizes for 4 dimensions");
    for (int64_t size : sizes)
        if (size < 1 || size > (int64_t(1) << 20))
            reader.fail("has the sizes " + listText(sizes));
    node.sizes = sizes;
}

// Linear with half-pixel coordinates, by factors or to sizes.
void readResize(const NodeReader& reader, NetworkNode& node) {
    const Attributes& attributes = reader.attributes;
    // The cubic, nearest and extrapolation settings are accepted but not read, because they have
    // no effect in linear mode with half-pixel coordinates.
    attributes.allowOnly({"coordinate_transformation_mode", "cubic_coeff_a", "exclude_outside", "extrapolation_value",
                          "mode", "nearest_mode"});
    // The default is nearest, so a node that states no mode is refused below. The same goes before
    // operator set 11 for one that states no coordinates, as the default there is asymmetric.
    const std::string mode = attributes.text("mode", "nearest");
    const std::string coordinates = attributes.text("coordinate_transformation_mode",
                                                    reader.opset >= 11 ? "half_pixel" : "asymmetric");
    if ((mode != "linear" && mode != "bilinear")
        || (coordinates != "half_pixel" && coordinates != "pytorch_half_pixel"))
        reader.fail("resizes in mode " + inQuotes(mode) + " with " + inQuotes(coordinates)
                    + " coordinates; only linear with half-pixel coordinates is supported");
    if (attributes.integer("exclude_outside", 0, 0, 1) != 0)
        reader.fail("excludes the outside; that is not supported");
    // From operator set 11 the inputs are the data, a region, the scales and the sizes; before,
    // only the data and the scales. The region is not read.
    const bool withRoi = reader.opset >= 11;
    reader.requireInputs(withRoi ? 1 : 2, withRoi ? 4 : 2);
    const auto& inputs = reader.inputs;
    const int scalesInput = withRoi ? 2 : 1;
    const int sizesInput = 3;
    // Files that resize to sizes may still pass a scales tensor with no elements to fill its
    // place. Its shape [0] has a product of 0, so it counts as absent. Exactly one of scales and
    // sizes must remain.
    const bool hasScales = int(inputs.size()) > scalesInput && inputs[size_t(scalesInput)] >= 0
                        && checkedProduct(reader.value(inputs[size_t(scalesInput)]).shape) > 0;
    const bool hasSizes = withRoi && int(inputs.size()) > sizesInput && inputs[size_t(sizesInput)] >= 0;
    if (hasScales == hasSizes)
        reader.fail("needs either scales or sizes");
    if (hasScales)
        readResizeFactors(reader, node, scalesInput);
    else
        readResizeSizes(reader, node, sizesInput);
    node.inputs = {inputs[0]};
    reader.requireComputed(inputs[0]);
}

void readDepthToSpace(const NodeReader& reader, NetworkNode& node) {
    reader.attributes.allowOnly({"blocksize", "mode"});
    reader.requireInputs(1, 1);
    // Asked for separately because integer would quietly put in its fallback of 1 for a missing
    // block size.
    if (!reader.attributes.find("blocksize", AttributeType::integer))
        reader.fail("has no block size");
    node.blockSize = reader.attributes.integer("blocksize", 1, 1, 64);
    const std::string mode = reader.attributes.text("mode", "DCR");
    if (mode != "DCR" && mode != "CRD")
        reader.fail("has the unknown mode " + inQuotes(mode));
    // Both modes make the same output shape but take the channels in a different order, so the
    // choice has to be kept for running the node.
    node.columnRowDepth = mode == "CRD";
    node.inputs = reader.inputs;
    reader.requireComputed(reader.inputs[0]);
}

void readConcat(const NodeReader& reader, NetworkNode& node) {
    reader.attributes.allowOnly({"axis"});
    reader.requireInputs(1, 1024);
    if (!reader.attributes.find("axis", AttributeType::integer))
        reader.fail("has no axis");
    // requireInputs vouches for the first input only, so a gap in the middle of the list has to be
    // caught here.
    for (int input : reader.inputs)
        if (input < 0 || reader.value(input).constant >= 0)
            reader.fail("joins a constant or a missing input");
    const int64_t rank = reader.rank(reader.inputs[0]);
    // A negative axis counts from the end: -1 in a tensor of 4 dimensions is stored as 3. For rank
    // 0 the range is empty and any axis fails.
    const int64_t axis = reader.attributes.integer("axis", 0, -rank, rank - 1);
    node.axis = axis < 0 ? axis + rank : axis;
    node.inputs = reader.inputs;
}

// Before operator set 13 the default axis is 1 and the softmax runs over all dimensions from it on.
void readSoftmax(const NodeReader& reader, NetworkNode& node) {
    reader.attributes.allowOnly({"axis"});
    reader.requireInputs(1, 1);
    const int64_t rank = reader.rank(reader.inputs[0]);
    const int64_t axis = reader.attributes.integer("axis", reader.opset >= 13 ? -1 : 1, -rank, rank - 1);
    node.axis = axis < 0 ? axis + rank : axis;
    // When the axis is the last dimension, both definitions mean the same and the plain softmax
    // serves. In set 11, a tensor of 4 dimensions with the default axis 1 sets the flag, with axis
    // 3 it does not.
    node.softmaxOverTrailing = reader.opset < 13 && node.axis != rank - 1;
    node.inputs = {reader.inputs[0]};
    reader.requireComputed(reader.inputs[0]);
}

// The four lists run in parallel, one entry for each sliced axis. Empty axes or steps mean that
// the file left them out.
struct SliceRanges {
    std::vector<int64_t> starts, ends, axes, steps;
};

// From operator set 10 the ranges are constant inputs; before, attributes.
SliceRanges sliceRanges(const NodeReader& reader) {
    SliceRanges ranges;
    const auto& inputs = reader.inputs;
    if (reader.opset >= 10) {
        reader.attributes.allowOnly({});
        reader.requireInputs(3, 5);
        ranges.starts = reader.integerConstant(inputs[1], "starts");
        ranges.ends = reader.integerConstant(inputs[2], "ends");
        if (inputs.size() > 3 && inputs[3] >= 0)
            ranges.axes = reader.integerConstant(inputs[3], "axes");
        if (inputs.size() > 4 && inputs[4] >= 0)
            ranges.steps = reader.integerConstant(inputs[4], "steps");
        return ranges;
    }
    reader.attributes.allowOnly({"starts", "ends", "axes"});
    reader.requireInputs(1, 1);
    const auto* startList = reader.attributes.find("starts", AttributeType::integers);
    const auto* endList = reader.attributes.find("ends", AttributeType::integers);
    if (!startList || !endList)
        reader.fail("has no starts or ends");
    ranges.starts = startList->integers, ranges.ends = endList->integers;
    if (const auto* axisList = reader.attributes.find("axes", AttributeType::integers))
        ranges.axes = axisList->integers;
    return ranges;
}

void readSlice(const NodeReader& reader, NetworkNode& node) {
    const auto& inputs = reader.inputs;
    // The rank is taken before sliceRanges has checked the inputs, so an absent first input must
    // not be indexed. sliceRanges then refuses such a node.
    const int64_t rank = reader.rank(inputs.empty() || inputs[0] < 0 ? 0 : inputs[0]);
    SliceRanges ranges = sliceRanges(reader);
    // Names the lists inside ranges, not copies, so the defaults and the corrected axes written
    // below are what is stored in the node.
    auto& [starts, ends, axes, steps] = ranges;
    // Without axes, the ranges apply to the leading dimensions in order: two starts mean axes 0
    // and 1.
    if (axes.empty())
        for (size_t i = 0; i < starts.size(); ++i)
            axes.push_back(int64_t(i));
    if (starts.size() != ends.size() || starts.size() != axes.size() || starts.empty()
        || (!steps.empty() && steps.size() != starts.size()))
        reader.fail("has starts, ends, axes and steps of different lengths");
    if (std::any_of(steps.begin(), steps.end(), [](int64_t step) { return step != 1; }))
        reader.fail("has steps other than 1, which are not supported");
    std::set<int64_t> seen;
    // Axes are made non-negative in place before they are compared, so that -1 and 3 in a tensor
    // of 4 dimensions are seen as the same axis.
    for (int64_t& axis : axes) {
        if (axis < -rank || axis >= rank)
            reader.fail("slices along axis " + std::to_string(axis) + " of a tensor of " + std::to_string(rank)
                        + " dimensions");
        axis = axis < 0 ? axis + rank : axis;
        if (!seen.insert(axis).second)
            reader.fail("slices along one axis twice");
    }
    node.sliceAxes = axes, node.sliceStarts = starts, node.sliceEnds = ends;
    node.inputs = {inputs[0]};
    reader.requireComputed(inputs[0]);
}

// Without an order, the dimensions are reversed.
void readTranspose(const NodeReader& reader, NetworkNode& node) {
    reader.attributes.allowOnly({"perm"});
    reader.requireInputs(1, 1);
    const int64_t rank = reader.rank(reader.inputs[0]);
    std::vector<int64_t> reversed;
    for (int64_t axis = rank - 1; axis >= 0; --axis)
        reversed.push_back(axis);
    // The length and range are checked here and duplicates below. Together these make the list a
    // true permutation, which transposeOutput relies on when it indexes the input with it.
    node.permutation = reader.attributes.integers("perm", size_t(rank), reversed, 0, rank - 1);
    if (std::set<int64_t>(node.permutation.begin(), node.permutation.end()).size() != size_t(rank))
        reader.fail("names a dimension twice in its order " + listText(node.permutation));
    node.inputs = reader.inputs;
    reader.requireComputed(reader.inputs[0]);
}

// Each operator the runtime supports, in one place: its name in the file, the kind of node it
// becomes, the reader of its node and the shape it makes.
struct Operator {
    // The reader runs once, while the graph is built. The shape function runs then and again in
    // every inferShapes, so it may depend only on the node and the shapes.
    const char* type;
    Kind kind;
    void (*read)(const NodeReader&, NetworkNode&);
    Shape (*output)(const NetworkNode&, const std::vector<Shape>&);
};

// Names are looked up when reading and kinds when computing shapes, so each row needs a kind of
// its own; of two rows with one kind, the second's shape function would never be reached.
constexpr Operator operators[] = {
    {"Conv", Kind::convolution, readConvolution, convolutionOutput},
    {"ConvTranspose", Kind::transposedConvolution, readConvolution, convolutionOutput},
    {"Relu", Kind::relu, readUnary, sameAsInput},
    {"Identity", Kind::identity, readUnary, sameAsInput},
    {"Add", Kind::add, readArithmetic, broadcastOutput},
    {"Sub", Kind::subtract, readArithmetic, broadcastOutput},
    {"Mul", Kind::multiply, readArithmetic, broadcastOutput},
    {"Div", Kind::divide, readArithmetic, broadcastOutput},
    {"Resize", Kind::resize, readResize, resizeOutput},
    {"DepthToSpace", Kind::depthToSpace, readDepthToSpace, depthToSpaceOutput},
    {"Concat", Kind::concat, readConcat, concatOutput},
    {"Softmax", Kind::softmax, readSoftmax, sameAsInput},
    {"Slice", Kind::slice, readSlice, sliceOutput},
    {"Transpose", Kind::transpose, readTranspose, transposeOutput},
};

const Operator* operatorNamed(const std::string& type) {
    for (const auto& op : operators)
        if (type == op.type)
            return &op;
    return nullptr;
}

Shape outputShape(const NetworkNode& node, const std::vector<Shape>& shapes) {
    // Nodes get their kind from this same table, so a match is found for any node built here.
    for (const auto& op : operators)
        if (op.kind == node.kind)
            return op.output(node, shapes);
    return {};
}

// A Constant node's value, as the weights are given.
OnnxData constantValue(const Attributes& attributes, const std::string& label) {
    attributes.allowOnly({"value", "value_float", "value_floats", "value_int", "value_ints"});
    OnnxData data;
    // The forms are tried in turn and the first one present wins. A tensor keeps its own type and
    // shape. A single number leaves the dimensions empty, which makes it a scalar, while a list
    // gets one dimension of its length.
    if (const auto* value = attributes.find("value", AttributeType::tensor); value && value->tensor) {
        data = *value->tensor;
    } else if (const auto* real = attributes.find("value_float", AttributeType::real)) {
        data.elementType = OnnxTensor::floatType, data.floats = {real->real};
    } else if (const auto* reals = attributes.find("value_floats", AttributeType::reals)) {
        data.elementType = OnnxTensor::floatType, data.floats = reals->reals;
        data.dimensions = {int64_t(reals->reals.size())};
    } else if (const auto* integer = attributes.find("value_int", AttributeType::integer)) {
        data.elementType = OnnxTensor::int64Type, data.integers = {integer->integer};
    } else if (const auto* integers = attributes.find("value_ints", AttributeType::integers)) {
        data.elementType = OnnxTensor::int64Type, data.integers = integers->integers;
        data.dimensions = {int64_t(integers->integers.size())};
    } else {
        fail(label, "has no value");
    }
    return data;
}

} // namespace

// An open dimension is printed as "?", so a message can read [1, 3, ?, ?].
std::string shapeText(const Shape& shape) {
    std::string text = "[";
    for (size_t i = 0; i < shape.size(); ++i)
        text += (i ? ", " : "") + (shape[i] == unknown ? std::string("?") : std::to_string(shape[i]));
    return text + "]";
}

// Builds a graph from the file in its order: the inputs, the weights, the nodes, the outputs.
class NetworkGraph::Reader {
public:
    explicit Reader(const OnnxGraph& file) : file_(file) {}

    // Inputs and weights come first so that nodes can find them by name, outputs last, when
    // everything they may name exists. A name used for both an input and a weight is refused as a
    // duplicate.
    NetworkGraph read() {
        for (const auto& input : file_.inputs)
            addInput(input);
        for (const auto& weight : file_.initializers)
            addConstant(weight, "The weight " + inQuotes(weight.name));
        // Operators change meaning between operator sets (Softmax at 13), so the file must say its own.
        const int64_t opset = file_.opsetVersion;
        // A set of 0 stands for a file that names none and gets its own message.
        if (opset < 7 || opset > 21)
            throw std::runtime_error(opset ? "The network uses operator set " + std::to_string(opset)
                                                 + "; this runtime knows sets 7 to 21"
                                           : "The network names no operator set");
        for (size_t n = 0; n < file_.nodes.size(); ++n)
            addNode(file_.nodes[n], n);
        for (const auto& output : file_.outputs)
            addOutput(output);
        // Moves the graph out, so a Reader can be used for one read only.
        return std::move(graph_);
    }

private:
    const OnnxGraph& file_;
    NetworkGraph graph_;
    // From a value's name to its index in the graph's values. Inputs, weights and node outputs
    // share this one set of names.
    std::map<std::string, int> named_;
    std::vector<Shape> shapes_; // of the values so far, as their nodes make them

    // Adds a value that is neither constant nor input yet, and returns its index. The values and
    // shapes_ grow together so that one index serves both. Growing can move the elements, so
    // references to values must be taken after this call.
    int addValue(const std::string& name, const std::string& label) {
        if (name.empty())
            fail(label, "makes a value without a name");
        if (!named_.emplace(name, int(graph_.values_.size())).second)
            fail(label, "makes the value " + inQuotes(name) + ", which already exists");
        graph_.values_.push_back({name});
        shapes_.emplace_back();
        return int(graph_.values_.size()) - 1;
    }

    void addConstant(OnnxData data, const std::string& label) {
        const int index = addValue(data.name, label);
        const Shape shape(data.dimensions.begin(), data.dimensions.end());
        graph_.values_[size_t(index)].shape = shapes_[size_t(index)] = shape;
        // The constant's index is the list's length before the data is appended below. A value of
        // 0 or more here is what marks a value as constant everywhere else.
        graph_.values_[size_t(index)].constant = int(graph_.constants_.size());
        graph_.constants_.push_back(std::move(data));
    }

    void addInput(const OnnxTensor& input) {
        const std::string label = "The network's input " + inQuotes(input.name);
        // An element type of 0 means the file states none, and the input is then taken as floats.
        if (input.elementType != OnnxTensor::floatType && input.elementType != 0)
            fail(label, "is not of 32-bit floats");
        if (input.dimensions.empty())
            fail(label, "declares no shape");
        const int index = addValue(input.name, label);
        NetworkValue& value = graph_.values_[size_t(index)];
        for (const auto& dimension : input.dimensions) {
            // A dimension without a number is open and stored as unknown. A stated one must lie
            // between 1 and the limit, so a literal -1 in the file cannot pass for an open one.
            if (dimension && (*dimension < 1 || *dimension > maximumElements))
                fail(label, "declares a dimension of " + std::to_string(*dimension));
            value.shape.push_back(dimension ? *dimension : unknown);
        }
        if (checkedProduct(value.shape) > maximumElements)
            fail(label, "is declared larger than a network may be");
        shapes_[size_t(index)] = value.shape;
        value.graphInput = int(graph_.inputs_.size());
        graph_.inputs_.push_back(index);
    }

    // The node's inputs as value indices, the optional ones left out as -1 (trailing ones dropped).
    std::vector<int> inputsOf(const OnnxNode& source, const std::string& label) const {
        std::vector<int> inputs;
        for (const auto& name : source.inputs) {
            // An empty name holds the place of an optional input left out. The names "x", "", "s",
            // "" thus become the indices of x and s with -1 between them, three entries in all.
            if (name.empty()) {
                inputs.push_back(-1);
                continue;
            }
            const auto found = named_.find(name);
            if (found == named_.end())
                fail(label, "reads " + inQuotes(name) + ", which no earlier node, weight or input makes");
            inputs.push_back(found->second);
        }
        while (!inputs.empty() && inputs.back() < 0)
            inputs.pop_back();
        return inputs;
    }

    void addNode(const OnnxNode& source, size_t n) {
        // Nodes without a name are called by their place, counted from 1: the third one, if a
        // convolution, appears as Conv "#3".
        const std::string label = source.opType + " "
                                + inQuotes(source.name.empty() ? "#" + std::to_string(n + 1) : source.name);
        if (!source.domain.empty() && source.domain != "ai.onnx")
            fail(label,
                 "belongs to the operator domain " + inQuotes(source.domain) + ", which this runtime does not support");
        std::vector<std::string> outputs;
        for (const auto& output : source.outputs)
            if (!output.empty())
                outputs.push_back(output);
        // The second test also refuses a node that lists further outputs with empty names.
        if (outputs.size() != 1 || source.outputs.size() != 1)
            fail(label, "has " + std::to_string(source.outputs.size()) + " outputs where it needs one");
        // A Constant becomes an entry among the constants, just like a weight, and leaves no node
        // to run. Later nodes can use it wherever they need weights, scales or ranges.
        if (source.opType == "Constant") {
            OnnxData data = constantValue(Attributes(source, label), label);
            data.name = outputs[0];
            addConstant(std::move(data), label);
            return;
        }

        NetworkNode node;
        node.label = label;
        const NodeReader reader(source, label, inputsOf(source, label), file_.opsetVersion, graph_.values_,
                                graph_.constants_);
        const Operator* op = operatorNamed(source.opType);
        if (!op)
            fail(label, "is an operator this runtime does not support");
        node.kind = op->kind;
        op->read(reader, node);
        // The output's name is registered only after the inputs were resolved, so a node cannot
        // read its own output.
        node.output = addValue(outputs[0], label);
        addShaped(std::move(node));
    }

    void addShaped(NetworkNode node) {
        // A constant may have an empty shape, being a scalar. For any other value an empty shape
        // means that it was never worked out.
        for (int input : node.inputs)
            if (graph_.values_[size_t(input)].shape.empty() && graph_.values_[size_t(input)].constant < 0)
                fail(node.label, "reads a value of unknown shape");
        Shape shape = outputShape(node, shapes_);
        if (checkedProduct(shape) > maximumElements)
            fail(node.label, "makes a tensor of " + shapeText(shape) + ", too large");
        // Kept twice: in the value for users of the graph, and in shapes_ for the shape functions
        // of the nodes that follow.
        graph_.values_[size_t(node.output)].shape = shapes_[size_t(node.output)] = shape;
        graph_.nodes_.push_back(std::move(node));
    }

    void addOutput(const OnnxTensor& output) {
        const auto found = named_.find(output.name);
        if (found == named_.end())
            throw std::runtime_error("The network's output " + inQuotes(output.name) + " is made by no node");
        if (graph_.values_[size_t(found->second)].constant >= 0)
            throw std::runtime_error("The network's output " + inQuotes(output.name) + " is a constant");
        if (std::find(graph_.outputs_.begin(), graph_.outputs_.end(), found->second) != graph_.outputs_.end())
            throw std::runtime_error("The network's output " + inQuotes(output.name) + " is listed twice");
        const Shape& made = graph_.values_[size_t(found->second)].shape;
        // A file may declare an output without a shape or with open dimensions, and either is
        // accepted. Stated sizes must have the same rank as the computed shape and agree with it
        // wherever both are known.
        bool fits = output.dimensions.empty() || output.dimensions.size() == made.size();
        for (size_t i = 0; fits && i < output.dimensions.size(); ++i)
            fits = !output.dimensions[i] || agree(*output.dimensions[i], made[i]);
        if (!fits)
            throw std::runtime_error("The network's output " + inQuotes(output.name)
                                     + " is declared with another shape than " + shapeText(made)
                                     + ", the shape its nodes make");
        graph_.outputs_.push_back(found->second);
    }
};

NetworkGraph NetworkGraph::build(const OnnxGraph& file) { return Reader(file).read(); }

// Works out the shapes for one set of real inputs, given in the order of the network's inputs. The
// result has one shape for each value, under the value's index; the graph itself is not changed.
std::vector<Shape> NetworkGraph::inferShapes(const std::vector<Shape>& inputShapes) const {
    if (inputShapes.size() != inputs_.size())
        throw std::runtime_error("the network takes " + std::to_string(inputs_.size()) + " inputs, not "
                                 + std::to_string(inputShapes.size()));
    std::vector<Shape> shapes;
    // Constants bring their shapes along, since convolutions and arithmetic look them up here. The
    // others start empty and are filled before a node reads them.
    for (const auto& value : values_)
        shapes.push_back(value.constant >= 0 ? value.shape : Shape{});
    for (size_t i = 0; i < inputs_.size(); ++i) {
        const auto& value = values_[size_t(inputs_[i])];
        const Shape& given = inputShapes[i];
        bool fits = given.size() == value.shape.size();
        for (size_t k = 0; fits && k < given.size(); ++k)
            fits = given[k] >= 1 && agree(value.shape[k], given[k]);
        if (!fits)
            throw std::runtime_error("the network's input \"" + value.name + "\" takes " + shapeText(value.shape)
                                     + ", not " + shapeText(given));
        shapes[size_t(inputs_[i])] = given;
    }
    // One pass is enough because nodes are stored after those whose values they read. Conflicts
    // that open sizes hid while building come up here, such as 5 against 7 in an addition, and so
    // does a tensor that is too large.
    for (const auto& node : nodes_) {
        Shape shape = outputShape(node, shapes);
        if (checkedProduct(shape) > maximumElements)
            fail(node.label, "would make a tensor of " + shapeText(shape) + ", too large");
        shapes[size_t(node.output)] = std::move(shape);
    }
    return shapes;
}

} // namespace ml
