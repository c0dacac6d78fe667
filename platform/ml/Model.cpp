/*
 * Loads a compiled model and runs predictions on it. load reads the description and the network,
 * compares the two, and only then builds the Model, so prediction can rely on their agreement.
 * prediction turns the provider's values into tensors in the network's input order, runs the
 * network under a lock, and turns the described outputs back into feature values. Exceptions from
 * the network and conversion code are rethrown as Error with a code for the stage that failed.
 */
#include "platform/ml/Model.h"

#include "platform/ml/CompiledNetwork.h"
#include "platform/ml/DictionaryFeatureProvider.h"
#include "platform/ml/Error.h"
#include "platform/ml/OnnxGraph.h"
#include "platform/ml/TensorConversion.h"

#include <algorithm>
#include <mutex>

namespace ml {

// Keeps the mutex beside the network it guards. prediction is const but can still lock and run,
// since constness does not reach through the unique_ptr.
struct Model::Network {
    explicit Network(NetworkGraph graph) : compiled(std::move(graph)) {}
    CompiledNetwork compiled;
    std::mutex mutex; // a network runs one prediction at a time
};

namespace {

// Sizes that are not fixed show as a question mark: 1, nothing, 4 becomes "[1, ?, 4]".
std::string dimensionsText(const std::vector<std::optional<int64_t>>& dimensions) {
    std::string text = "[";
    for (size_t i = 0; i < dimensions.size(); ++i)
        text += (i ? ", " : "") + (dimensions[i] ? std::to_string(*dimensions[i]) : std::string("?"));
    return text + "]";
}

const OnnxTensor* findTensor(const std::vector<OnnxTensor>& tensors, const std::string& name) {
    const auto found = std::find_if(tensors.begin(), tensors.end(), [&](const auto& t) { return t.name == name; });
    return found == tensors.end() ? nullptr : &*found;
}

// Throws descriptionMismatch when the described feature cannot be the network's tensor.
void checkFeature(const FeatureDescription& feature, const OnnxTensor& tensor, const std::string& role) {
    const auto mismatch = [&](const std::string& why) {
        throw Error(Error::Code::descriptionMismatch,
                    "The description of " + role + " \"" + feature.name + "\" does not match the network: " + why);
    };
    // An element type of 0 is let through, as are dimensions without a value below: only what the
    // network states can contradict the description.
    if (tensor.elementType != 0 && tensor.elementType != OnnxTensor::floatType)
        mismatch("the network's tensor is not of 32-bit floats");
    const auto& dims = tensor.dimensions;
    if (feature.type == FeatureDescription::Type::image) {
        if (dims.empty())
            return; // the network does not say its shape
        if (dims.size() != 4)
            mismatch("an image is a tensor [1, planes, height, width], the network's is " + dimensionsText(dims));
        if (dims[0] && *dims[0] != 1)
            mismatch("the network takes a batch of " + std::to_string(*dims[0]));
        if (dims[1] && *dims[1] != feature.planeCount())
            mismatch("the description has " + std::to_string(feature.planeCount()) + " planes, the network "
                     + std::to_string(*dims[1]));
        // For an output image just the batch and the planes are compared, not its height and
        // width.
        if (role != "input")
            return;
        const bool fixedNetwork = dims[2] && dims[3];
        if (feature.width) {
            // The tensor has height before width: a description of 640 x 480 fits [1, 3, 480,
            // 640]. The height needs no test of its own, because fromJson accepts a width only
            // together with a height.
            if ((dims[2] && *dims[2] != *feature.height) || (dims[3] && *dims[3] != *feature.width))
                mismatch("the description takes " + std::to_string(*feature.width) + " x "
                         + std::to_string(*feature.height) + ", the network " + dimensionsText(dims));
        } else if (fixedNetwork) {
            mismatch("the description allows any size, the network takes only " + std::to_string(*dims[3]) + " x "
                     + std::to_string(*dims[2]));
        }
    } else {
        if (dims.empty())
            return;
        // The lengths must agree before the loop below indexes both lists. There, a dimension left
        // open on either side fits: [1, ?] goes with [?, 10], while [1, 5] does not go with [1,
        // 10].
        if (dims.size() != feature.shape.size())
            mismatch("the description's shape " + dimensionsText(feature.shape) + " is not the network's "
                     + dimensionsText(dims));
        for (size_t i = 0; i < dims.size(); ++i)
            if (dims[i] && feature.shape[i] && *dims[i] != *feature.shape[i])
                mismatch("the description's shape " + dimensionsText(feature.shape) + " is not the network's "
                         + dimensionsText(dims));
    }
}

// Inputs are matched both ways, since each network input needs a value at prediction time and each
// described one must have somewhere to go. Outputs are matched one way: a network output that is
// not described passes and is left out of the result.
void checkDescription(const ModelDescription& description, const OnnxGraph& graph) {
    for (const auto& tensor : graph.inputs)
        if (!std::any_of(description.inputs.begin(), description.inputs.end(),
                         [&](const auto& feature) { return feature.name == tensor.name; }))
            throw Error(Error::Code::descriptionMismatch,
                        "The network's input \"" + tensor.name + "\" is not described");
    for (const auto& feature : description.inputs) {
        const OnnxTensor* tensor = findTensor(graph.inputs, feature.name);
        if (!tensor)
            throw Error(Error::Code::descriptionMismatch,
                        "The described input \"" + feature.name + "\" is not an input of the network");
        checkFeature(feature, *tensor, "input");
    }
    for (const auto& feature : description.outputs) {
        const OnnxTensor* tensor = findTensor(graph.outputs, feature.name);
        if (!tensor)
            throw Error(Error::Code::descriptionMismatch,
                        "The described output \"" + feature.name + "\" is not an output of the network");
        checkFeature(feature, *tensor, "output");
    }
}

} // namespace

Model::Model(std::string name, ModelDescription description, ModelConfiguration configuration,
             std::unique_ptr<Network> network)
    : name_(std::move(name)), description_(std::move(description)), configuration_(configuration),
      network_(std::move(network)) {}

// Defined here, where Network is a complete type, as the unique_ptr needs that to delete it.
Model::~Model() = default;

std::shared_ptr<Model> Model::load(const std::filesystem::path& url, const ModelConfiguration& configuration) {
    std::error_code error;
    // With an error code passed in, a failing file system query does not throw; a path that cannot
    // be examined counts as missing.
    if (!std::filesystem::is_directory(url, error))
        throw Error(Error::Code::modelMissing, "No compiled model at " + url.string());
    const auto networkFile = url / "model.onnx";
    if (!std::filesystem::is_regular_file(networkFile, error))
        throw Error(Error::Code::modelMissing, "The compiled model " + url.string() + " has no model.onnx");

    // Stays outside the try block below, which is for network problems; a bad description keeps
    // its own code, descriptionInvalid.
    ModelDescription description = ModelDescription::read(url / "features.json");
    OnnxGraph graph;
    std::unique_ptr<Network> network;
    try {
        graph = OnnxGraph::read(networkFile);
        network = std::make_unique<Network>(NetworkGraph::build(graph));
    } catch (const std::exception& problem) {
        throw Error(Error::Code::networkUnreadable,
                    "Cannot read the network " + networkFile.string() + ": " + problem.what());
    }
    checkDescription(description, graph);

    // A path with a trailing slash has an empty last part, so its parent supplies the folder:
    // "models/Depth.mlmodelc/" yields "Depth.mlmodelc", and the stem is "Depth".
    std::string name = url.filename().string();
    if (name.empty())
        name = url.parent_path().filename().string();
    name = std::filesystem::path(name).stem().string();
    // Uses new because the constructor is private and out of reach for make_shared.
    return std::shared_ptr<Model>(
        new Model(std::move(name), std::move(description), configuration, std::move(network)));
}

std::shared_ptr<FeatureProvider> Model::prediction(const FeatureProvider& input, const PredictionOptions&) const {
    const std::string prefix = "Prediction of " + name_ + " failed: ";
    const NetworkGraph& graph = network_->compiled.graph();
    // The network's inputs in its own order, each from the described feature of its name.
    std::vector<Tensor> tensors;
    for (int value : graph.inputs()) {
        const std::string& name = graph.values()[size_t(value)].name;
        // The search is expected to succeed: checkDescription refused at load any network input
        // without a description.
        const auto& feature = *std::find_if(description_.inputs.begin(), description_.inputs.end(),
                                            [&](const auto& described) { return described.name == name; });
        const auto featureValue = input.featureValue(feature.name);
        if (!featureValue)
            throw Error(Error::Code::featureMissing, prefix + "the input has no feature \"" + feature.name + "\"");
        try {
            tensors.push_back(tensorFromFeatureValue(*featureValue, feature));
        } catch (const std::invalid_argument& problem) {
            throw Error(Error::Code::featureTypeMismatch, prefix + problem.what());
        }
    }

    std::vector<Tensor> outputs;
    {
        // Only the run is guarded; the conversions before and after stay outside, so other threads
        // can do theirs meanwhile.
        std::lock_guard lock(network_->mutex);
        // bad_alloc is caught ahead of std::exception, its base class, or the message about memory
        // would never be used.
        try {
            outputs = network_->compiled.run(tensors);
        } catch (const std::bad_alloc&) {
            throw Error(Error::Code::predictionFailed, prefix + "there is not enough memory");
        } catch (const std::exception& problem) {
            throw Error(Error::Code::predictionFailed, prefix + problem.what());
        }
    }

    std::map<std::string, FeatureValue> values;
    for (const auto& feature : description_.outputs) {
        const auto& graphOutputs = graph.outputs();
        const auto found = std::find_if(graphOutputs.begin(), graphOutputs.end(),
                                        [&](int value) { return graph.values()[size_t(value)].name == feature.name; });
        // Results are matched by position in graph.outputs(): a feature whose name is second there
        // takes outputs[1].
        const auto& tensor = outputs[size_t(found - graphOutputs.begin())];
        try {
            values.emplace(feature.name, featureValueFromTensor(tensor, feature));
        } catch (const std::invalid_argument& problem) {
            throw Error(Error::Code::predictionFailed, prefix + problem.what());
        }
    }
    return std::make_shared<DictionaryFeatureProvider>(std::move(values));
}

} // namespace ml
