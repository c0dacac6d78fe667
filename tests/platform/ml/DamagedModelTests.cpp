// Damaged network files: flipped bits, truncations, renamed tensors and wrong shapes. Each gives
// a load error that names the problem, or (a flipped bit inside a weight's numbers) a network
// that loads and runs; none may crash the process or read outside the file. Run under the
// address and undefined-behaviour sanitizers too.
#include "Fixtures.h"
#include "OnnxWriter.h"

#include "platform/ml/DictionaryFeatureProvider.h"
#include "platform/ml/Error.h"
#include "platform/ml/Model.h"
#include "platform/video/PixelBuffer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <limits>
#include <sstream>

using namespace ml;
using mltest::NetworkWriter;
using mltest::ScratchFolder;
using mltest::thrownError;
using testing::HasSubstr;

namespace {

using Ints = std::vector<int64_t>;

// Reads the whole file in binary mode, so the tests damage the very bytes that ship. A file that
// cannot be opened gives an empty string, not an error.
std::string bundleNetwork(const std::string& name) {
    std::ifstream stream(std::filesystem::path(VELMIRA_SOURCE_DIR) / "resources/models" / (name + ".onnx"),
                         std::ios::binary);
    std::ostringstream bytes;
    bytes << stream.rdbuf();
    return bytes.str();
}

// The description is written unchanged beside each damaged network, so an error can only come from
// the network's bytes or from their no longer fitting the description.
std::string bundleDescription(const std::string& name) {
    std::ifstream stream(std::filesystem::path(VELMIRA_SOURCE_DIR) / "resources/models" / (name + ".features.json"));
    std::ostringstream text;
    text << stream.rdbuf();
    return text.str();
}

// A model folder NAME.mlmodelc in SCRATCH with BYTES as its network.
std::filesystem::path folderWith(const ScratchFolder& scratch, const std::string& name, const std::string& bytes,
                                 const std::string& description) {
    const auto folder = scratch.path() / (name + ".mlmodelc");
    std::filesystem::create_directories(folder);
    // The stream is a temporary that closes at the end of the statement, so the bytes are on disk
    // before the caller loads the folder. Binary mode keeps newline bytes as they are.
    std::ofstream(folder / "model.onnx", std::ios::binary | std::ios::trunc) << bytes;
    std::ofstream(folder / "features.json", std::ios::trunc) << description;
    return folder;
}

// Fills every byte with 90, the alpha bytes included. The checks are EXPECT rather than ASSERT
// because ASSERT needs a function that returns void.
std::shared_ptr<video::PixelBuffer> greyBuffer(int width, int height) {
    std::shared_ptr<video::PixelBuffer> buffer;
    EXPECT_EQ(video::PixelBuffer::create(width, height, video::kCVPixelFormatType_32ARGB, {}, buffer),
              video::kCVReturnSuccess);
    EXPECT_EQ(buffer->lockBaseAddress(video::LockFlags::none), video::kCVReturnSuccess);
    // Rows may be padded beyond width * 4 bytes, so the size comes from bytesPerRow. The cast
    // makes the product a size_t before it could overflow an int. The base address is used only
    // between lock and unlock.
    std::memset(buffer->baseAddress(), 90, size_t(buffer->bytesPerRow()) * height);
    buffer->unlockBaseAddress(video::LockFlags::none);
    return buffer;
}

// Loads FOLDER and, when it loads and WIDTH is not 0, predicts with every input fed a WIDTH x
// HEIGHT buffer. Returns the error's code, or nothing when all went through.
std::optional<Error::Code> loadAndRun(const std::filesystem::path& folder, int width, int height) {
    // Only ml::Error becomes a return value. An exception of another type passes through to the
    // test and fails it, which is wanted: damaged bytes must not surface as, say, a
    // std::bad_alloc.
    try {
        const auto model = Model::load(folder);
        if (!width)
            return std::nullopt;
        std::map<std::string, FeatureValue> values;
        // The inputs are taken from the loaded description, so the buffers carry the names the
        // model asks for. Each input gets a buffer of its own.
        for (const auto& feature : model->modelDescription().inputs)
            values.emplace(feature.name, FeatureValue::withPixelBuffer(greyBuffer(width, height)));
        // The result is dropped, since only whether the prediction throws matters here.
        static_cast<void>(model->prediction(DictionaryFeatureProvider(std::move(values))));
        return std::nullopt;
    } catch (const Error& error) {
        return error.code();
    }
}

// BYTES with occurrence OCCURRENCE of FROM (counted from 0; npos for the last) replaced by TO.
std::string replaced(std::string bytes, const std::string& from, const std::string& to, size_t occurrence = 0) {
    // With npos the search runs once from the end and the loop below is skipped. Otherwise the
    // loop steps on from the first match: occurrence 1 makes one step and ends at the second
    // match. It stops early when the matches run out.
    size_t at = occurrence == std::string::npos ? bytes.rfind(from) : bytes.find(from);
    for (size_t i = 0; occurrence != std::string::npos && i < occurrence && at != std::string::npos; ++i)
        at = bytes.find(from, at + 1);
    EXPECT_NE(at, std::string::npos) << from;
    // ONNX files are protobuf, where each name is stored after its length. A replacement of
    // another length would break the framing around it, and the test would then see a parse error
    // instead of the one it is about.
    EXPECT_EQ(from.size(), to.size());
    if (at != std::string::npos)
        bytes.replace(at, from.size(), to);
    return bytes;
}

// Describes the networks that NetworkWriter builds below. The null dimensions leave the output's
// channels, height and width open, so one description serves nodes with different output shapes.
const char* arrayDescription = R"({"inputs": [{"name": "x", "type": "multiArray", "shape": [1, 3, 8, 8]}],
 "outputs": [{"name": "out", "type": "multiArray", "shape": [1, null, null, null]}]})";

} // namespace

TEST(DamagedModel, EveryTruncationIsALoadError) {
    const std::string bytes = bundleNetwork("sr_light");
    const std::string description = bundleDescription("sr_light");
    // Short prefixes cut inside the first fields and the longer ones inside the nodes or weights.
    // The loop below adds the last 12 bytes one at a time, starting at 1 because a cut of 0 would
    // leave the file whole.
    std::vector<size_t> lengths = {0, 1, 2, 10, 23, 24, 100, 655, 1000, 4096, bytes.size() / 2};
    for (size_t cut = 1; cut <= 12; ++cut)
        lengths.push_back(bytes.size() - cut);
    for (size_t length : lengths) {
        // Each length gets its own scratch folder, so no file of an earlier round can be picked
        // up.
        ScratchFolder scratch;
        const auto folder = folderWith(scratch, "sr_light", bytes.substr(0, length), description);
        const auto error = thrownError([&] { static_cast<void>(Model::load(folder)); });
        EXPECT_EQ(error.code(), Error::Code::networkUnreadable) << length << ": " << error.description();
        EXPECT_THAT(error.description(), HasSubstr("Cannot read the network")) << length;
    }
}

TEST(DamagedModel, FlippedBitsGiveALoadErrorOrANetworkThatRuns) {
    // Every third bit of the small colour tail, each variant that loads also run; and a spread of
    // bits over a super-resolution network (its node list at the start, its weights' numbers, its
    // inputs and outputs at the end), loaded only: a 512 x 512 run per bit would take minutes.
    struct Target {
        std::string name;
        int width, height; // 0: load only
        // Positions counted from the lowest bit of byte 0: bit / 8 is the byte and bit % 8 the
        // place in it.
        std::vector<size_t> bits;
    };
    std::vector<Target> targets = {{"colorizer_tail", 4, 3, {}}, {"sr_light", 0, 0, {}}};
    const std::string tail = bundleNetwork("colorizer_tail");
    // A step of 3 shares no factor with 8, so every place in a byte gets its turn: bits 0, 3, 6 of
    // one byte, 1, 4, 7 of the next, 2, 5 of the third, then 0 again.
    for (size_t bit = 0; bit < tail.size() * 8; bit += 3)
        targets[0].bits.push_back(bit);
    const std::string light = bundleNetwork("sr_light");
    // The fixed seed makes a failure repeatable with the same standard library. The distributions
    // are not specified exactly, so another library may pick other bits.
    std::mt19937 random(5);
    for (int i = 0; i < 12; ++i) {
        // Each of the 12 rounds adds three bits: one from about the first 2048 bytes, one from
        // anywhere, and one at most 1600 bits before the last. That makes 36 loads, and the two
        // ends are sure to be hit although the weights fill the middle.
        targets[1].bits.push_back(std::uniform_int_distribution<size_t>(0, 2048 * 8)(random));
        targets[1].bits.push_back(std::uniform_int_distribution<size_t>(0, light.size() * 8 - 1)(random));
        targets[1].bits.push_back(light.size() * 8 - 1 - std::uniform_int_distribution<size_t>(0, 200 * 8)(random));
    }
    for (const auto& target : targets) {
        const std::string bytes = bundleNetwork(target.name);
        const std::string description = bundleDescription(target.name);
        // Counted per target, so refusals in one network cannot hide that the other had none.
        int refused = 0;
        for (size_t bit : target.bits) {
            std::string flipped = bytes;
            // For bit 19 this is byte 2 with mask 1 << 3, which is 8. The xor is computed as an
            // int, hence the cast back to char.
            flipped[bit / 8] = char(flipped[bit / 8] ^ (1 << (bit % 8)));
            ScratchFolder scratch;
            const auto code = loadAndRun(folderWith(scratch, target.name, flipped, description), target.width,
                                         target.height);
            // No code means the variant loaded, and also ran if the target has a size. That is as
            // good an outcome as a refusal.
            if (code) {
                ++refused;
                // The codes for a missing model or an invalid description are left out, because
                // both files are present and the description is intact. The extra parentheses keep
                // the commas inside the braces from splitting the macro's arguments.
                EXPECT_THAT((std::vector<Error::Code>{Error::Code::networkUnreadable, Error::Code::descriptionMismatch,
                                                      Error::Code::predictionFailed}),
                            testing::Contains(*code))
                    << target.name << " bit " << bit;
            }
        }
        EXPECT_GT(refused, 0) << target.name; // the sweep reached the file's structure
    }
}

TEST(DamagedModel, RenamedTensorsAreLoadErrorsNamingTheTensor) {
    struct Case {
        std::string from, to;
        // Nodes come before the stored weights and the graph's inputs and outputs, so the count
        // picks the role of a name: for "head.weight", 0 is the node that reads it and 1 the
        // stored tensor.
        size_t occurrence;
        Error::Code code;
        std::string expected;
    };
    const auto last = std::string::npos;
    // Where a string starts with two escaped bytes, they are the protobuf field key and the text's
    // length, 5 for "input" and 12 for "DepthToSpace". They pin the match to one kind of field.
    // The operator's literal is split after them because D is a hex digit and would otherwise be
    // read as part of the escape.
    const std::vector<Case> cases = {
        // A weight that a node reads, renamed where it is stored.
        {"head.weight", "head.weighT", 1, Error::Code::networkUnreadable,
         "reads \"head.weight\", which no earlier node"},
        // A node's output renamed where it is made: its reader finds nothing.
        {"/head/Conv_output_0", "/head/Conv_outpux_0", 0, Error::Code::networkUnreadable,
         "reads \"/head/Conv_output_0\""},
        // A node that now makes a value that an earlier node made.
        {"/Div_output_0", "/Sub_output_0", 0, Error::Code::networkUnreadable,
         "\"/Sub_output_0\", which already exists"},
        // The graph's input and output themselves.
        {"\x0a\x05input", "\x0a\x05inpux", last, Error::Code::networkUnreadable, "reads \"input\""},
        {"activation_out", "activation_ouT", last, Error::Code::networkUnreadable,
         "output \"activation_ouT\" is made by no node"},
        // An operator the runtime does not know (the node's operator type field).
        {"\x22\x0c"
         "DepthToSpace",
         "\x22\x0c"
         "DepthToSpacE",
         0, Error::Code::networkUnreadable,
         "DepthToSpacE \"/shuffle/DepthToSpace\" is an operator this runtime does not support"},
    };
    const std::string bytes = bundleNetwork("sr_light");
    // The bytes are passed to replaced by value, so each case starts from the undamaged network.
    for (const auto& c : cases) {
        ScratchFolder scratch;
        const auto folder = folderWith(scratch, "sr_light", replaced(bytes, c.from, c.to, c.occurrence),
                                       bundleDescription("sr_light"));
        const auto error = thrownError([&] { static_cast<void>(Model::load(folder)); });
        EXPECT_EQ(error.code(), c.code) << c.to << ": " << error.description();
        EXPECT_THAT(error.description(), HasSubstr(c.expected)) << c.to;
    }
}

TEST(DamagedModel, WrongShapesAndAttributesAreLoadErrorsNamingTheNode) {
    struct Case {
        std::string name;
        std::function<void(NetworkWriter&)> build; // reads "x" [1, 3, 8, 8], writes "out"
        std::string expected;
    };
    // Sizes the data from the weight's shape, so the count of numbers is always right and the load
    // can only fail on the shape or attribute under test. Dimensions {4, 2, 3, 3} give 72 numbers.
    const auto conv = [](NetworkWriter& n, Ints weightDims, std::vector<mltest::Attribute> attributes = {}) {
        size_t count = 1;
        for (int64_t d : weightDims)
            count *= size_t(d);
        n.weight("w", weightDims, std::vector<float>(count, 0.5f));
        n.node("Conv", {"x", "w"}, {"out"}, attributes);
    };
    const std::vector<Case> cases = {
        {"weights for other input channels",
         [&](auto& n) {
             conv(n, {4, 2, 3, 3});
         },
         "input channels, its input has 3"},
        {"a kernel shape unlike the weights",
         [&](auto& n) {
             conv(n, {4, 3, 3, 3}, {{"kernel_shape", Ints{5, 5}}});
         },
         "has a kernel of [5, 5]"},
        {"a kernel larger than the padded input",
         [&](auto& n) {
             // Without padding a kernel of 9 on a side of 8 has 8 - 9 + 1 = 0 positions.
             conv(n, {4, 3, 9, 9});
         },
         "leaves nothing"},
        {"zero strides",
         [&](auto& n) {
             conv(n, {4, 3, 3, 3}, {{"strides", Ints{0, 1}}});
         },
         "strides [0, 1]"},
        {"negative padding",
         [&](auto& n) {
             // The pads are top, left, bottom, right, so only the left one is negative. The count
             // of four is correct, which keeps this apart from the next case.
             conv(n, {4, 3, 3, 3}, {{"pads", Ints{1, -1, 1, 1}}});
         },
         "pads"},
        {"three pads",
         [&](auto& n) {
             conv(n, {4, 3, 3, 3}, {{"pads", Ints{1, 1, 1}}});
         },
         "3 values of pads"},
        {"groups that do not divide the filters",
         [&](auto& n) {
             // One input channel per group times 3 groups matches the 3 channels of "x", so the
             // input side is valid. Only the 4 filters fail to split into 3 groups.
             conv(n, {4, 1, 3, 3}, {{"group", int64_t(3)}});
         },
         "not a multiple of its 3 groups"},
        {"an unknown attribute",
         [&](auto& n) {
             conv(n, {4, 3, 3, 3}, {{"activation", std::string("tanh")}});
         },
         "attribute \"activation\""},
        {"a 3-D convolution",
         [&](auto& n) {
             // Five weight dimensions mean three spatial ones, while "x" stays four-dimensional.
             conv(n, {4, 3, 3, 3, 3});
         },
         "only 2-D convolutions"},
        {"a bias of the wrong length",
         [](auto& n) {
             // The 1 x 1 kernel with 4 * 3 = 12 numbers is valid, which leaves the bias as the one
             // mistake: 5 values for 4 filters.
             n.weight("w", {4, 3, 1, 1}, std::vector<float>(12, 1));
             n.weight("b", {5}, std::vector<float>(5, 1));
             n.node("Conv", {"x", "w", "b"}, {"out"});
         },
         "has a bias of shape [5] for 4 output channels"},
        {"weights with fewer numbers than their shape",
         [](auto& n) {
             // 100 floats take 400 bytes, but the shape asks for 4 * 3 * 3 * 3 = 108 numbers, or
             // 432 bytes.
             n.weight("w", {4, 3, 3, 3}, std::vector<float>(100, 1));
             n.node("Conv", {"x", "w"}, {"out"});
         },
         "has 400 bytes for 108 numbers"},
        {"weights of an impossible size",
         [](auto& n) {
             // The product of these dimensions is 9 * 2^80. Multiplied in 64 bits it would wrap to
             // 0 and seem to agree with the empty data, so the overflow has to be noticed during
             // the multiplication.
             n.weight("w", {int64_t(1) << 40, int64_t(1) << 40, 3, 3}, {});
             n.node("Conv", {"x", "w"}, {"out"});
         },
         "\"w\" is too large"},
        {"a pixel shuffle of channels that do not divide",
         [](auto& n) {
             // Blocks of 2 x 2 use up 4 channels for each output channel, and 3 is not a multiple
             // of 4.
             n.node("DepthToSpace", {"x"}, {"out"}, {{"blocksize", int64_t(2)}});
         },
         "cannot spread 3 channels over blocks of 2 x 2"},
        {"a transpose naming a dimension twice",
         [](auto& n) {
             n.node("Transpose", {"x"}, {"out"}, {{"perm", std::vector<int64_t>{0, 1, 3, 3}}});
         },
         "names a dimension twice in its order [0, 1, 3, 3]"},
        {"a transpose of three dimensions of four",
         [](auto& n) {
             n.node("Transpose", {"x"}, {"out"}, {{"perm", std::vector<int64_t>{0, 2, 1}}});
         },
         "3 values of perm where it needs 4"},
        {"a pixel shuffle of block 0",
         [](auto& n) {
             n.node("DepthToSpace", {"x"}, {"out"}, {{"blocksize", int64_t(0)}});
         },
         "blocksize 0"},
        {"joined shapes that differ",
         [](auto& n) {
             // Keeps rows 0 to 3 of axis 2, so "half" is [1, 3, 4, 8]. Joining along axis 1 needs
             // all other axes equal, and the heights 8 and 4 differ.
             n.integers("starts", {0});
             n.integers("ends", {4});
             n.integers("axes", {2});
             n.node("Slice", {"x", "starts", "ends", "axes"}, {"half"});
             n.node("Concat", {"x", "half"}, {"out"}, {{"axis", int64_t(1)}});
         },
         "joins shapes [1, 3, 8, 8] and [1, 3, 4, 8]"},
        {"an axis outside the tensor",
         [](auto& n) {
             // Four dimensions have the axes 0 to 3, so 4 is the first one out of range.
             n.node("Concat", {"x", "x"}, {"out"}, {{"axis", int64_t(4)}});
         },
         "axis 4"},
        {"three resize scales",
         [](auto& n) {
             // An empty tensor that holds the place of Resize's second input, so that the scales
             // arrive as the third.
             n.weight("roi", {0}, {});
             n.weight("scales", {3}, {1, 2, 2});
             n.node("Resize", {"x", "roi", "scales"}, {"out"}, {{"mode", std::string("linear")}});
         },
         "3 scales for 4 dimensions"},
        {"a resize to a giant",
         [](auto& n) {
             n.weight("roi", {0}, {});
             // A side of 8 becomes 8e9, beyond a 32-bit int, and the area of 6.4e19 is beyond 64
             // bits as well.
             n.weight("scales", {4}, {1, 1, 1e9f, 1e9f});
             n.node("Resize", {"x", "roi", "scales"}, {"out"}, {{"mode", std::string("linear")}});
         },
         "has the scale"},
        {"a nearest-neighbour resize",
         [](auto& n) {
             n.weight("roi", {0}, {});
             n.weight("scales", {4}, {1, 1, 2, 2});
             // No mode is given, and ONNX then means "nearest". The scales themselves are valid.
             n.node("Resize", {"x", "roi", "scales"}, {"out"});
         },
         "only linear with half-pixel coordinates"},
        {"broadcast shapes that do not fit",
         [](auto& n) {
             // Broadcasting needs equal sizes or a 1, and on the channel axis 3 meets 2.
             n.weight("c", {1, 2, 1, 1}, {1, 2});
             n.node("Add", {"x", "c"}, {"out"});
         },
         "cannot combine shapes [1, 3, 8, 8] and [1, 2, 1, 1]"},
        {"a slice that leaves nothing, from the file's extreme numbers",
         [](auto& n) {
             // Without axes the slice applies to dimension 0, of size 1. Negative positions count
             // from the end, and these stay far below 0 after the size is added, so start and end
             // meet and the range is empty.
             n.integers("starts", {std::numeric_limits<int64_t>::min()});
             n.integers("ends", {std::numeric_limits<int64_t>::min()});
             n.node("Slice", {"x", "starts", "ends"}, {"out"});
         },
         "leaves nothing"},
        {"a node that reads its own output", [](auto& n) { n.node("Relu", {"out"}, {"out"}); },
         "which no earlier node"},
        {"two nodes that make one value",
         [](auto& n) {
             n.node("Relu", {"x"}, {"out"});
             n.node("Relu", {"x"}, {"out"});
         },
         "which already exists"},
        {"an operator of another domain", [](auto& n) { n.node("LSTM", {"x"}, {"out"}); },
         "LSTM \"out_node\" is an operator this runtime does not support"},
        {"a node with two outputs",
         [](auto& n) {
             n.node("Relu", {"x"}, {"out", "more"});
         },
         "has 2 outputs"},
    };
    for (const auto& c : cases) {
        NetworkWriter network;
        network.input("x", {1, 3, 8, 8});
        c.build(network);
        // No output shape is declared, so the expected message is the node's own and not one about
        // a declared shape. ADeclaredShapeUnlikeTheNodesIsALoadError covers that.
        network.output("out", {});
        ScratchFolder scratch;
        const auto folder = scratch.path() / "damaged.mlmodelc";
        network.writeFolder(folder, arrayDescription);
        const auto error = thrownError([&] { static_cast<void>(Model::load(folder)); });
        EXPECT_EQ(error.code(), Error::Code::networkUnreadable) << c.name << ": " << error.description();
        EXPECT_THAT(error.description(), HasSubstr(c.expected)) << c.name;
    }
}

TEST(DamagedModel, AnInputDeclaredImpossiblyLargeIsALoadError) {
    // The first shape has 24 * 2^62 numbers, which overflows 64 bits. The second has 3 * 2^40,
    // which fits but would take 12 TiB as floats, so a check for overflow alone would let it
    // through.
    for (const Ints& dims : {Ints{1, 3, int64_t(1) << 62, 8}, Ints{1, 3, 1 << 20, 1 << 20}}) {
        NetworkWriter network;
        network.input("x", dims);
        network.weight("scales", {4}, {1, 1, 2, 2});
        network.weight("roi", {0}, {});
        network.node("Resize", {"x", "roi", "scales"}, {"out"}, {{"mode", std::string("linear")}});
        network.output("out", {});
        ScratchFolder scratch;
        const auto folder = scratch.path() / "huge.mlmodelc";
        network.writeFolder(folder, arrayDescription);
        const auto error = thrownError([&] { static_cast<void>(Model::load(folder)); });
        EXPECT_EQ(error.code(), Error::Code::networkUnreadable) << error.description();
        // The message has to name the input: the size is refused there, before the Resize doubles
        // it.
        EXPECT_THAT(error.description(), HasSubstr("The network's input \"x\"")) << error.description();
    }
}

TEST(DamagedModel, ADeclaredShapeUnlikeTheNodesIsALoadError) {
    // The graph input's width 512 rewritten to 511 (both two bytes as a varint): its nodes now
    // make an output 1022 wide where the file declares 1024.
    const std::string bytes = bundleNetwork("sr_light");
    ScratchFolder scratch;
    // As varints 512 is 80 04 and 511 is ff 03 (3 * 128 + 127), so the enclosing lengths stay
    // right. The last match is the width, which the expected [1, 3, 1024, 1022] confirms.
    auto folder = folderWith(scratch, "sr_light",
                             replaced(bytes, "\x0a\x03\x08\x80\x04", "\x0a\x03\x08\xff\x03", std::string::npos),
                             bundleDescription("sr_light"));
    auto error = thrownError([&] { static_cast<void>(Model::load(folder)); });
    EXPECT_EQ(error.code(), Error::Code::networkUnreadable) << error.description();
    EXPECT_THAT(error.description(), HasSubstr("declared with another shape than [1, 3, 1024, 1022]"));

    NetworkWriter network;
    network.input("x", {1, 3, 8, 8});
    // Two filters of 3 x 3 x 3 make 54 numbers. Without padding the output side is 8 - 3 + 1 = 6,
    // against the 8 declared below.
    network.weight("w", {2, 3, 3, 3}, std::vector<float>(54, 1));
    network.node("Conv", {"x", "w"}, {"out"});
    network.output("out", {1, 2, 8, 8});
    folder = scratch.path() / "declared.mlmodelc";
    network.writeFolder(folder, arrayDescription);
    error = thrownError([&] { static_cast<void>(Model::load(folder)); });
    EXPECT_EQ(error.code(), Error::Code::networkUnreadable);
    EXPECT_THAT(error.description(), HasSubstr("declared with another shape than [1, 2, 6, 6]"));
}
