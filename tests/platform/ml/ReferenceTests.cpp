// The runtime against a plain reference: OpenCV's dnn module runs the same networks on the same
// inputs, the bundle's four and small random ones on a table of operators and shapes, and both
// must agree. A fault in a layout, a fused step or an attribute shows as a difference here.
#include "OnnxWriter.h"

#include "platform/foundation/ProcessorCores.h"
#include "platform/ml/CompiledNetwork.h"
#include "platform/ml/NetworkGraph.h"
#include "platform/ml/OnnxGraph.h"

#include <gtest/gtest.h>
#include <opencv2/core/utils/logger.hpp>
#include <opencv2/dnn.hpp>

#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>

using namespace ml;
using mltest::Attribute;
using mltest::NetworkWriter;

namespace {

using Ints = std::vector<int64_t>;

// Draws from the caller's generator, so successive tensors differ, and changing the order of calls
// changes their values.
Tensor randomTensor(const Shape& shape, std::mt19937& random, float low, float high) {
    std::uniform_real_distribution<float> uniform(low, high);
    Tensor tensor{shape, TensorValues(size_t(Tensor::elementCount(shape)))};
    for (auto& value : tensor.values)
        value = uniform(random);
    return tensor;
}

// The network's first output by OpenCV's dnn module.
Tensor referenceOutput(const std::string& bytes, const std::vector<std::string>& names,
                       const std::vector<Tensor>& inputs, const std::string& output) {
    cv::utils::logging::setLogLevel(cv::utils::logging::LOG_LEVEL_SILENT);
    cv::dnn::Net net = cv::dnn::readNetFromONNX(bytes.data(), bytes.size());
    // Selects OpenCV's own implementation, so the reference does not depend on other backends
    // OpenCV may have been built with.
    net.setPreferableBackend(cv::dnn::DNN_BACKEND_OPENCV);
    for (size_t i = 0; i < inputs.size(); ++i) {
        std::vector<int> dims(inputs[i].shape.begin(), inputs[i].shape.end());
        // The Mat borrows the tensor's memory instead of copying it, and its constructor takes no
        // const pointer, hence the cast. The inputs must stay alive while the blob is in use.
        cv::Mat blob(int(dims.size()), dims.data(), CV_32F, const_cast<float*>(inputs[i].values.data()));
        net.setInput(blob, names[i]);
    }
    const cv::Mat result = net.forward(output);
    Tensor tensor;
    for (int i = 0; i < result.dims; ++i)
        tensor.shape.push_back(result.size[i]);
    // The values are copied out because the Mat may share memory with the net, which is destroyed
    // on return. The result is read as one contiguous run of floats.
    tensor.values.assign(result.ptr<float>(), result.ptr<float>() + result.total());
    return tensor;
}

// The largest value sets the scale, so that tests can allow a difference relative to the size of
// the outputs.
struct Agreement {
    double largestDifference = 0; // |ours - reference|, at most
    double largestValue = 0;      // |reference|, at most
};

// Runs BYTES on ours and on the reference with random inputs of SHAPES in [low, high].
Agreement compare(const std::string& bytes, const std::vector<Shape>& shapes, float low, float high,
                  unsigned seed = 7) {
    // A fixed seed gives the same inputs in every run, so a disagreement can be reproduced.
    std::mt19937 random(seed);
    const NetworkGraph graph = NetworkGraph::build(OnnxGraph::parse(bytes));
    std::vector<Tensor> inputs;
    std::vector<std::string> names;
    for (size_t i = 0; i < shapes.size(); ++i) {
        inputs.push_back(randomTensor(shapes[i], random, low, high));
        // The graph's inputs are indices into its values. Shapes must be listed in the graph's
        // input order, since each is paired by position with the name passed to the reference.
        names.push_back(graph.values()[size_t(graph.inputs()[i])].name);
    }
    CompiledNetwork network(graph);
    const auto ours = network.run(inputs);
    const auto second = network.run(inputs); // the plan's second run must give the same
    // Only the first output is compared with the reference.
    const auto expected = referenceOutput(bytes, names, inputs, graph.values()[size_t(graph.outputs()[0])].name);
    EXPECT_EQ(ours[0].shape, expected.shape);
    // Both runs use the same network and inputs, so they must match bit for bit; only the
    // comparison with the reference gets a tolerance.
    EXPECT_EQ(ours[0].values, second[0].values);
    Agreement agreement;
    // An infinite difference fails any finite limit in the caller, and returning here keeps the
    // loop from indexing past the shorter list.
    if (ours[0].values.size() != expected.values.size())
        return {INFINITY, 0};
    for (size_t i = 0; i < expected.values.size(); ++i) {
        agreement.largestDifference = std::max(agreement.largestDifference,
                                               double(std::fabs(ours[0].values[i] - expected.values[i])));
        agreement.largestValue = std::max(agreement.largestValue, double(std::fabs(expected.values[i])));
    }
    return agreement;
}

std::string fileBytes(const std::filesystem::path& file) {
    // Binary mode keeps platforms that translate line endings from altering the model's bytes.
    std::ifstream stream(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << stream.rdbuf();
    return bytes.str();
}

struct Case {
    std::string name;
    std::vector<Shape> inputs;
    // The table's lambdas take auto parameters; this signature fixes them to the writer and the
    // generator. Each must produce a value called "out", which the test declares as the network's
    // output.
    std::function<void(NetworkWriter&, std::mt19937&)> build; // reads "x" (and "y"), writes "out"
    int64_t opset = 13;
};

// Spells out the list type, so the braced numbers at the call become the integer-list alternative
// of the attribute's variant.
Attribute ints(const char* name, Ints values) { return {name, std::move(values)}; }

// A convolution "out" of "x" with random weights.
void convolution(NetworkWriter& network, std::mt19937& random, const std::string& in, const std::string& out,
                 int64_t inputs, int64_t outputs, int64_t kernel, std::vector<Attribute> attributes = {},
                 int64_t groups = 1, bool bias = true) {
    // ONNX stores only each group's share of the input channels: 8 inputs and 12 outputs in 4
    // groups give weights of {12, 2, 3, 3}. Both channel counts must be divisible by the groups.
    // Naming the weights after the output keeps several convolutions in one network apart.
    network.randomWeight(out + ".w", {outputs, inputs / groups, kernel, kernel}, random, 0.5f);
    std::vector<std::string> names = {in, out + ".w"};
    if (bias) {
        network.randomWeight(out + ".b", {outputs}, random, 0.5f);
        names.push_back(out + ".b");
    }
    // Added to the caller's own list, so callers give pads, strides or dilations but must leave
    // out kernel_shape and group.
    attributes.push_back(ints("kernel_shape", {kernel, kernel}));
    attributes.push_back({"group", groups});
    network.node("Conv", names, {out}, attributes);
}

} // namespace

TEST(Reference, TheBundlesNetworksAgreeWithThePlainReference) {
    struct Network {
        const char* name;
        std::vector<Shape> inputs;
    };
    // The tail takes two inputs of one size, neither square nor of even width, so mixed-up rows
    // and columns would not go unnoticed.
    const Network networks[] = {
        {"sr_light", {{1, 3, 512, 512}}},
        {"sr_heavy", {{1, 3, 512, 512}}},
        {"colorizer_core", {{1, 3, 256, 256}}},
        {"colorizer_tail", {{1, 3, 500, 137}, {1, 3, 500, 137}}},
    };
    for (const auto& network : networks) {
        const auto file = std::filesystem::path(VELMIRA_SOURCE_DIR) / "resources/models"
                        / (std::string(network.name) + ".onnx");
        // The inputs are noise over the byte range, which is why the limit below is scaled by the
        // largest output: at 255 it comes to about 5.1e-4.
        const auto agreement = compare(fileBytes(file), network.inputs, 0, 255);
        // Outputs reach 255, where a float's last digit is 1.5e-5: two summation orders of the
        // same ten-odd convolutions on noise differ by up to a few tens of those steps (18 for
        // the trained sr_light), a fault by thousands.
        EXPECT_LE(agreement.largestDifference, 2e-6 * std::max(1.0, agreement.largestValue))
            << network.name << " (largest output " << agreement.largestValue << ")";
    }
}

TEST(Reference, EachOperatorAgreesOnATableOfShapes) {
    const std::vector<Case> cases = {
        {"3x3 convolution with ReLU",
         {{1, 3, 17, 23}},
         [](auto& n, auto& r) {
             convolution(n, r, "x", "c", 3, 16, 3, {ints("pads", {1, 1, 1, 1})});
             n.node("Relu", {"c"}, {"out"});
         }},
        {"strided, dilated, unevenly padded, grouped",
         {{1, 8, 19, 16}},
         [](auto& n, auto& r) {
             // ONNX lists pads as top, left, bottom, right. Dilation 2 makes the kernel span 5, so
             // the height is (19 + 2 + 0 - 5) / 2 + 1 = 9 and the width (16 + 1 + 2 - 5) + 1 = 15.
             // Swapping any two unequal pads would shift or resize the result.
             convolution(n, r, "x", "out", 8, 12, 3,
                         {ints("pads", {2, 1, 0, 2}), ints("strides", {2, 1}), ints("dilations", {2, 2})}, 4);
         }},
        {"1x1 without bias, wider than a register",
         {{1, 40, 9, 11}},
         [](auto& n, auto& r) { convolution(n, r, "x", "out", 40, 33, 1, {}, 1, false); }},
        {"residual block",
         {{1, 16, 20, 20}},
         [](auto& n, auto& r) {
             // Three nodes read h: the next convolution and both additions. Its storage therefore
             // cannot be reused before the last one.
             convolution(n, r, "x", "h", 16, 16, 3, {ints("pads", {1, 1, 1, 1})});
             convolution(n, r, "h", "a", 16, 16, 3, {ints("pads", {1, 1, 1, 1})});
             n.node("Relu", {"a"}, {"ra"});
             convolution(n, r, "ra", "b", 16, 16, 3, {ints("pads", {1, 1, 1, 1})});
             n.node("Add", {"h", "b"}, {"s"});
             convolution(n, r, "s", "c", 16, 16, 3, {ints("pads", {1, 1, 1, 1})});
             n.node("Add", {"c", "h"}, {"out"}); // h is still needed: no writing over it
         }},
        {"3x3 convolutions of whole channel blocks: odd sizes, two images, a block of eight over",
         {{2, 8, 9, 13}},
         [](auto& n, auto& r) {
             convolution(n, r, "x", "h", 8, 24, 3, {ints("pads", {1, 1, 1, 1})});
             // The addition below needs h before rectification, so this ReLU may neither write
             // over h nor be fused into the convolution in a way that loses it.
             n.node("Relu", {"h"}, {"a"});
             convolution(n, r, "a", "b", 24, 24, 3, {ints("pads", {1, 1, 1, 1})}, 1, false);
             n.node("Add", {"b", "h"}, {"s"});
             n.node("Relu", {"s"}, {"t"});
             convolution(n, r, "t", "out", 24, 8, 3, {ints("pads", {1, 1, 1, 1})});
         }},
        {"a 3x3 convolution of one row and one column",
         {{1, 16, 1, 1}},
         [](auto& n, auto& r) {
             // With one pixel and padding all round, only the centre of each kernel meets data.
             // The result is the centre weights times the input, plus the bias.
             convolution(n, r, "x", "out", 16, 16, 3, {ints("pads", {1, 1, 1, 1})});
         }},
        {"scalar arithmetic around a convolution",
         {{1, 3, 12, 10}},
         [](auto& n, auto& r) {
             // Empty dims make this a true scalar, while "k" below is a list of one element. Both
             // forms must broadcast over the whole image.
             n.weight("half", {}, {127.5f});
             n.weight("k", {1}, {255.0f});
             n.node("Sub", {"x", "half"}, {"a"});
             n.node("Div", {"a", "half"}, {"b"});
             convolution(n, r, "b", "c", 3, 12, 3, {ints("pads", {1, 1, 1, 1})});
             n.node("Mul", {"c", "half"}, {"d"});
             n.node("Relu", {"d"}, {"e"});
             // The constant is on the left, so the operands cannot be exchanged. From here to
             // "out" the steps limit e to at most 255: e = 300 gives f = -45, g = 0 and out = 255,
             // while e = 100 gives 155, 155 and 100.
             n.node("Sub", {"k", "e"}, {"f"});
             n.node("Relu", {"f"}, {"g"});
             n.node("Sub", {"k", "g"}, {"out"});
         }},
        {"broadcast constants",
         {{1, 6, 7, 9}},
         [](auto& n, auto& r) {
             // One factor for each of the 6 channels. The constant below has a single dimension,
             // which broadcasting aligns with the last axis, the 9 columns.
             n.randomWeight("perChannel", {1, 6, 1, 1}, r, 2.0f);
             n.randomWeight("perColumn", {9}, r, 2.0f);
             // The constant is the first operand here and the second in the addition, so
             // broadcasting is tried from either side.
             n.node("Mul", {"perChannel", "x"}, {"a"});
             n.node("Add", {"a", "perColumn"}, {"out"});
         }},
        {"transposed convolutions",
         {{1, 16, 9, 7}},
         [](auto& n, auto& r) {
             // Transposed convolutions store weights as input channels, then output channels, the
             // reverse of Conv: 16 in, 8 out. Kernel and stride of 2 turn 9 x 7 into 18 x 14
             // without overlap.
             n.randomWeight("u.w", {16, 8, 2, 2}, r, 0.5f);
             n.randomWeight("u.b", {8}, r, 0.5f);
             n.node("ConvTranspose", {"x", "u.w", "u.b"}, {"u"},
                    {ints("kernel_shape", {2, 2}), ints("strides", {2, 2})});
             // A kernel of 3 at stride 2 makes neighbouring contributions overlap and add up. The
             // pads trim the edges, so the height is (18 - 1) x 2 - 2 + 3 = 35 and the width 27.
             n.randomWeight("v.w", {8, 4, 3, 3}, r, 0.5f);
             n.node("ConvTranspose", {"u", "v.w"}, {"out"},
                    {ints("kernel_shape", {3, 3}), ints("strides", {2, 2}), ints("pads", {1, 1, 1, 1})});
         }},
        {"bilinear resize by scales",
         {{1, 5, 13, 8}},
         [](auto& n, auto&) {
             // Resize takes its scales as the third input, so an empty tensor fills the second
             // place.
             n.weight("roi", {0}, {});
             // Rows double and columns quadruple, 13 x 8 to 26 x 32, so exchanged axes would show.
             // With half_pixel the first column reads from 0.5 / 4 - 0.5 = -0.375, which lies
             // outside the image and takes the edge value.
             n.weight("scales", {4}, {1, 1, 2, 4});
             n.node("Resize", {"x", "roi", "scales"}, {"out"},
                    {{"mode", std::string("linear")}, {"coordinate_transformation_mode", std::string("half_pixel")}});
         }},
        {"pixel shuffle, both channel orders",
         {{1, 18, 5, 6}},
         [](auto& n, auto&) {
             // 18 channels with a block of 3 leave 18 / 9 = 2 channels of 15 x 18. The second node
             // has no mode and so uses ONNX's default, DCR; its block of 1 must pass the values
             // through unchanged.
             n.node("DepthToSpace", {"x"}, {"a"}, {{"blocksize", int64_t(3)}, {"mode", std::string("CRD")}});
             n.node("DepthToSpace", {"a"}, {"out"}, {{"blocksize", int64_t(1)}});
         }},
        {"pixel shuffle after a convolution",
         {{1, 4, 8, 8}},
         [](auto& n, auto& r) {
             convolution(n, r, "x", "c", 4, 12, 3, {ints("pads", {1, 1, 1, 1})});
             // The modes differ in which channel feeds a pixel. With 3 output channels and a block
             // of 2, the top left pixel of output channel 1 comes from input channel 1 under DCR
             // but from channel 4 under CRD.
             n.node("DepthToSpace", {"c"}, {"out"}, {{"blocksize", int64_t(2)}, {"mode", std::string("DCR")}});
         }},
        {"joined along the channels, blocked and plain",
         {{1, 3, 10, 12}},
         [](auto& n, auto& r) {
             convolution(n, r, "x", "c", 3, 16, 3, {ints("pads", {1, 1, 1, 1})});
             // Joins a convolution's output with the network's own input: 16 + 3 = 19 channels,
             // the count the next convolution must be given.
             n.node("Concat", {"c", "x"}, {"j"}, {{"axis", int64_t(1)}});
             convolution(n, r, "j", "out", 19, 8, 1);
         }},
        {"blocked values joined along the channels, then mixed and joined as the output",
         {{1, 3, 10, 12}},
         [](auto& n, auto& r) {
             convolution(n, r, "x", "c", 3, 16, 3, {ints("pads", {1, 1, 1, 1})});
             convolution(n, r, "x", "d", 3, 8, 3, {ints("pads", {1, 1, 1, 1})});
             n.node("Concat", {"c", "d"}, {"j"}, {{"axis", int64_t(1)}});
             convolution(n, r, "j", "e", 24, 16, 3, {ints("pads", {1, 1, 1, 1})});
             // c is read a second time here, after the first join, so it must outlive the
             // convolution that makes e. The output has 16 + 16 = 32 channels.
             n.node("Concat", {"e", "c"}, {"out"}, {{"axis", int64_t(1)}});
         }},
        {"plain values joined, as the network's output",
         {{1, 3, 10, 12}},
         [](auto& n, auto&) {
             // x is read again by the join, so the ReLU must not write over the network's input.
             n.node("Relu", {"x"}, {"r"});
             n.node("Concat", {"x", "r"}, {"out"}, {{"axis", int64_t(1)}});
         }},
        {"plain values joined, then mixed",
         {{1, 3, 10, 12}},
         [](auto& n, auto& r) {
             n.node("Relu", {"x"}, {"r"});
             // The rectified half comes first here, the other way round from the previous case.
             n.node("Concat", {"r", "x"}, {"j"}, {{"axis", int64_t(1)}});
             convolution(n, r, "j", "out", 6, 3, 1, {}, 1, false);
         }},
        {"softmax over the channels",
         {{1, 21, 6, 5}},
         [](auto& n, auto& r) {
             convolution(n, r, "x", "c", 21, 32, 1);
             // From opset 13 Softmax normalises along the named axis only, so each pixel's 32
             // channels add up to 1.
             n.node("Softmax", {"c"}, {"out"}, {{"axis", int64_t(1)}});
         }},
        {"slice of the channels",
         {{1, 7, 4, 5}},
         [](auto& n, auto&) {
             n.integers("starts", {1});
             // A negative end counts from the back and is exclusive: 7 - 2 = 5, so channels 1 to 4
             // remain.
             n.integers("ends", {-2});
             n.integers("axes", {1});
             n.node("Slice", {"x", "starts", "ends", "axes"}, {"out"});
         }},
        {"rows and columns swapped around a convolution, and averaged with the plain pass",
         {{1, 3, 6, 9}},
         [](auto& n, auto& r) {
             // The image is 6 x 9, so the convolution sees 9 x 6. The second swap must restore the
             // shape before the addition with the plain branch.
             n.node("Transpose", {"x"}, {"t"}, {ints("perm", {0, 1, 3, 2})});
             convolution(n, r, "t", "c", 3, 8, 3, {ints("pads", {1, 1, 1, 1})});
             n.node("Transpose", {"c"}, {"a"}, {ints("perm", {0, 1, 3, 2})});
             convolution(n, r, "x", "b", 3, 8, 3, {ints("pads", {1, 1, 1, 1})});
             n.node("Add", {"a", "b"}, {"out"});
         }},
        {"channels moved last",
         {{1, 5, 4, 7}},
         [](auto& n, auto&) {
             // The shape {1, 5, 4, 7} becomes {1, 4, 7, 5}, and as this is the network's output,
             // the new order must be real in memory.
             n.node("Transpose", {"x"}, {"out"}, {ints("perm", {0, 2, 3, 1})});
         }},
    };
    for (const auto& c : cases) {
        // A new generator for each row keeps its weights independent of the other rows, so adding
        // or removing a case does not change the rest.
        std::mt19937 random(11);
        NetworkWriter network(c.opset);
        network.input("x", c.inputs[0]);
        c.build(network, random);
        // No dimensions are given for the output; compare() checks the real shape against the
        // reference.
        network.output("out", {});
        // Inputs on both sides of zero make the ReLU cases cut some values and pass others.
        const auto agreement = compare(network.bytes(), c.inputs, -1, 1);
        EXPECT_LE(agreement.largestDifference, 1e-5 * std::max(1.0, agreement.largestValue)) << c.name;
    }
}

TEST(Reference, ARunWhileEveryCoreIsClaimedGivesTheSameResult) {
    // A filter render holding every core leaves the network one thread; the plan is made again
    // for it and must compute the same.
    std::mt19937 random(3);
    NetworkWriter writer;
    writer.input("x", {1, 32, 64, 64});
    convolution(writer, random, "x", "c", 32, 32, 3, {ints("pads", {1, 1, 1, 1})});
    writer.node("Relu", {"c"}, {"out"});
    writer.output("out", {});
    CompiledNetwork network(NetworkGraph::build(OnnxGraph::parse(writer.bytes())));
    const std::vector<Tensor> inputs = {randomTensor({1, 32, 64, 64}, random, -1, 1)};
    // This run comes before any core is claimed and gives the values to compare with.
    const auto free = network.run(inputs);
    std::vector<Tensor> crowded;
    {
        // The claim lasts as long as this object, so it needs a name and must stay in scope during
        // the run.
        const auto render = foundation::ProcessorCores::claim(foundation::ProcessorCores::count());
        crowded = network.run(inputs);
        // The run must leave the count of claimed cores as it found it, neither releasing the
        // render's nor keeping any of its own.
        EXPECT_EQ(foundation::ProcessorCores::claimed(), foundation::ProcessorCores::count());
    }
    ASSERT_EQ(free[0].values.size(), crowded[0].values.size());
    // A tolerance and not equality, because a plan for another number of threads may add the same
    // terms in a different order.
    for (size_t i = 0; i < free[0].values.size(); ++i)
        ASSERT_NEAR(free[0].values[i], crowded[0].values[i], 1e-5) << i;
    // With the block left, the render's claim has ended, and nothing from either run may remain
    // claimed.
    EXPECT_EQ(foundation::ProcessorCores::claimed(), 0);
}
