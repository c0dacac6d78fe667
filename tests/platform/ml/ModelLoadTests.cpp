// Loading a compiled model: every way a folder can be wrong gives an ml::Error whose code and
// description say what is wrong; a good folder gives the description of its features.
#include "Fixtures.h"

#include "platform/ml/Error.h"
#include "platform/ml/Model.h"
#include "platform/ml/OnnxGraph.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace ml;
using mltest::fixture;
using mltest::ScratchFolder;
using mltest::thrownError;
using testing::HasSubstr;

namespace {

// A matching pair for the "swap" fixture. A case replaces or extends one half and keeps the other
// valid, so the error can only come from the half it changed.
const char* swapInput = R"({"name": "image", "type": "image", "width": 4, "height": 4, "range": [0, 1]})";
const char* swapOutput = R"({"name": "swapped", "type": "image"})";

// The arguments are pasted in as raw JSON, so one argument may hold several features separated by
// commas, or broken ones.
std::string described(const std::string& inputs, const std::string& outputs) {
    return "{\"inputs\": [" + inputs + "], \"outputs\": [" + outputs + "]}";
}

} // namespace

TEST(ModelLoad, ReadsTheFeaturesOfAGoodFolder) {
    const auto model = Model::load(fixture("planes"));
    const auto& description = model->modelDescription();
    // ASSERT stops the test here, because indexing an empty list on the next line would be
    // undefined.
    ASSERT_EQ(description.inputs.size(), 1u);
    const auto& input = description.inputs[0];
    EXPECT_EQ(input.name, "image");
    EXPECT_EQ(input.type, FeatureDescription::Type::image);
    EXPECT_EQ(input.channels, FeatureDescription::Channels::bgr);
    // A size that is not fixed is an empty optional, and the upper limit is then given by
    // maxWidth.
    EXPECT_FALSE(input.width);
    EXPECT_EQ(input.maxWidth, 512);
    ASSERT_EQ(description.outputs.size(), 1u);
    const auto& output = description.outputs[0];
    EXPECT_EQ(output.type, FeatureDescription::Type::multiArray);
    // An empty optional stands for a dimension left open, so only the first two are fixed.
    EXPECT_EQ(output.shape, (std::vector<std::optional<int64_t>>{1, 2, std::nullopt, std::nullopt}));
}

TEST(ModelLoad, TheNetworkFileNamesItsInputsAndOutputsWithoutItsWeights) {
    // Reads the network file directly, without features.json, so these expectations rest on the
    // network alone.
    const auto graph = OnnxGraph::read(fixture("swap") / "model.onnx");
    ASSERT_EQ(graph.inputs.size(), 1u); // "weight" and "bias" are initialisers, not inputs
    EXPECT_EQ(graph.inputs[0].name, "image");
    EXPECT_EQ(graph.inputs[0].elementType, OnnxTensor::floatType);
    EXPECT_EQ(graph.inputs[0].dimensions, (std::vector<std::optional<int64_t>>{1, 3, 4, 4}));
    ASSERT_EQ(graph.outputs.size(), 1u);
    EXPECT_EQ(graph.outputs[0].name, "swapped");

    const auto flexible = OnnxGraph::read(fixture("identity") / "model.onnx");
    EXPECT_EQ(flexible.inputs[0].dimensions, (std::vector<std::optional<int64_t>>{1, 3, std::nullopt, std::nullopt}));
}

TEST(ModelLoad, AMissingFolderNetworkOrDescriptionSaysWhichIsMissing) {
    ScratchFolder scratch;
    auto error = thrownError([&] { static_cast<void>(Model::load(scratch.path() / "absent.mlmodelc")); });
    EXPECT_EQ(error.code(), Error::Code::modelMissing);
    EXPECT_THAT(error.description(), HasSubstr("No compiled model at"));
    EXPECT_THAT(error.description(), HasSubstr("absent.mlmodelc"));

    // Each part below works on its own copy with a single thing wrong. The copies come from
    // different fixtures because copyOf names the folder after the fixture, and copying onto
    // existing files would throw.
    const auto folder = scratch.copyOf("swap");
    std::filesystem::remove(folder / "model.onnx");
    error = thrownError([&] { static_cast<void>(Model::load(folder)); });
    EXPECT_EQ(error.code(), Error::Code::modelMissing);
    EXPECT_THAT(error.description(), HasSubstr("has no model.onnx"));

    const auto undescribed = scratch.copyOf("identity");
    std::filesystem::remove(undescribed / "features.json");
    error = thrownError([&] { static_cast<void>(Model::load(undescribed)); });
    // A missing description counts as an invalid one, whereas a missing network is reported as
    // modelMissing.
    EXPECT_EQ(error.code(), Error::Code::descriptionInvalid);
    EXPECT_THAT(error.description(), HasSubstr("Cannot read the model description"));

    // A description that is a named pipe or links to an endless device is refused, not read
    // until memory runs out.
    ASSERT_EQ(::mkfifo((undescribed / "features.json").c_str(), 0600), 0);
    // Opening a pipe for reading waits until someone writes to it, so the kind of file has to be
    // checked before it is opened. Otherwise this load would hang.
    error = thrownError([&] { static_cast<void>(Model::load(undescribed)); });
    EXPECT_EQ(error.code(), Error::Code::descriptionInvalid);
    EXPECT_THAT(error.description(), HasSubstr("not a regular file"));
    // The pipe has to go first, since create_symlink fails when the name is taken.
    std::filesystem::remove(undescribed / "features.json");
    // The link leads to a character device, so the check must judge the link's target.
    std::filesystem::create_symlink("/dev/zero", undescribed / "features.json");
    error = thrownError([&] { static_cast<void>(Model::load(undescribed)); });
    EXPECT_THAT(error.description(), HasSubstr("not a regular file"));
}

TEST(ModelLoad, AnUnreadableNetworkSaysSo) {
    ScratchFolder scratch;
    const auto folder = scratch.copyOf("swap");
    // One content that is not protobuf at all and one empty file. An empty message is valid
    // protobuf, so the second has to be refused for having no network in it.
    for (const char* bytes : {"not a network at all", ""}) {
        std::ofstream(folder / "model.onnx", std::ios::trunc | std::ios::binary) << bytes;
        const auto error = thrownError([&] { static_cast<void>(Model::load(folder)); });
        EXPECT_EQ(error.code(), Error::Code::networkUnreadable) << error.description();
        EXPECT_THAT(error.description(), HasSubstr("Cannot read the network"));
    }
}

TEST(ModelLoad, AMalformedDescriptionNamesTheProblem) {
    struct Case {
        std::string json;
        std::string expected;
    };
    // Syntax errors are expected to give a line, the others to name the field or value at fault.
    // The last case reuses the input's name for an output, which shows that a name must be unique
    // across both lists.
    const std::vector<Case> cases = {
        {"", "line 1"},
        {"{\"inputs\": [", "line 1"},
        {"{\"inputs\": [],\n \"outputs\": [" + std::string(swapOutput) + "]}", "\"inputs\" is not a list of features"},
        {described(R"({"type": "image"})", swapOutput), "has no \"name\" text"},
        {described(R"({"name": "image", "type": "tensor"})", swapOutput), "unknown type \"tensor\""},
        {described(R"({"name": "image", "type": "image", "channels": "RGBA"})", swapOutput), "unknown channels"},
        {described(R"({"name": "image", "type": "image", "range": [1, 0]})", swapOutput), "two increasing numbers"},
        {described(R"({"name": "image", "type": "image", "width": 4})", swapOutput), "only one of width and height"},
        {described(R"({"name": "image", "type": "image", "width": 0, "height": 4})", swapOutput), "at least 1"},
        {described(swapInput, R"({"name": "swapped", "type": "multiArray", "shape": [1, 3], "dataType": "int32"})"),
         "only float32"},
        {described(swapInput, R"({"name": "image", "type": "image"})"), "described twice"},
    };
    for (const auto& c : cases) {
        ScratchFolder scratch;
        // copyOf takes an empty text to mean that the fixture's description stays. A single space
        // replaces it instead and is just as empty to a JSON parser.
        const auto folder = scratch.copyOf("swap", c.json.empty() ? " " : c.json);
        const auto error = thrownError([&] { static_cast<void>(Model::load(folder)); });
        EXPECT_EQ(error.code(), Error::Code::descriptionInvalid) << c.json;
        EXPECT_THAT(error.description(), HasSubstr(c.expected)) << c.json;
        // The message must also name the file, whatever the problem in it.
        EXPECT_THAT(error.description(), HasSubstr("features.json")) << c.json;
    }
}

TEST(ModelLoad, ADescriptionThatDoesNotFitTheNetworkIsAMismatch) {
    struct Case {
        std::string fixture;
        std::string json;
        std::string expected;
    };
    // These descriptions are all well formed and fail only when compared with the network. Names
    // are checked in both directions, then sizes, planes and shapes. A null dimension is printed
    // as "?", and [2, null, null] fails because it has one dimension fewer than the network's
    // output.
    const std::vector<Case> cases = {
        {"swap", described(R"({"name": "picture", "type": "image", "width": 4, "height": 4})", swapOutput),
         "The network's input \"image\" is not described"},
        {"swap", described(std::string(swapInput) + R"(, {"name": "extra", "type": "image"})", swapOutput),
         "The described input \"extra\" is not an input of the network"},
        {"swap", described(swapInput, R"({"name": "swap", "type": "image"})"),
         "The described output \"swap\" is not an output of the network"},
        {"swap", described(R"({"name": "image", "type": "image", "width": 8, "height": 8})", swapOutput),
         "the description takes 8 x 8"},
        {"swap", described(R"({"name": "image", "type": "image"})", swapOutput), "the network takes only 4 x 4"},
        {"swap",
         described(R"({"name": "image", "type": "image", "channels": "Gray", "width": 4, "height": 4})", swapOutput),
         "the description has 1 planes, the network 3"},
        {"planes",
         described(R"({"name": "image", "type": "image"})",
                   R"({"name": "planes", "type": "multiArray", "shape": [1, 3, null, null]})"),
         "shape [1, 3, ?, ?] is not the network's [1, 2, ?, ?]"},
        {"planes",
         described(R"({"name": "image", "type": "image"})",
                   R"({"name": "planes", "type": "multiArray", "shape": [2, null, null]})"),
         "shape [2, ?, ?] is not the network's [1, 2, ?, ?]"},
    };
    for (const auto& c : cases) {
        ScratchFolder scratch;
        // The network is the fixture's own and only the description is replaced, so
        // descriptionMismatch here is about the pair and not about either file alone.
        const auto folder = scratch.copyOf(c.fixture, c.json);
        const auto error = thrownError([&] { static_cast<void>(Model::load(folder)); });
        EXPECT_EQ(error.code(), Error::Code::descriptionMismatch) << c.json;
        EXPECT_THAT(error.description(), HasSubstr(c.expected)) << c.json;
    }
}
