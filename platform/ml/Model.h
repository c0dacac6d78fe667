#pragma once
// A compiled model, loaded from its folder NAME.mlmodelc (model.onnx, the network; features.json,
// the description of its inputs and outputs) and run on the processor's cores.
//
// Loading checks the description against the network, so a model that loads can be fed by its
// description alone. A prediction reads each described input from the provider (an image input
// takes a pixel buffer of the described format and size and becomes a [1, planes, H, W] float
// tensor in the described colour order and range), runs the network, and gives each described
// output: an image as a 32ARGB pixel buffer clamped to 0..255, a multi-array as float32 with its
// shape and strides. Every failure throws ml::Error with a description a person can read.
#include "platform/ml/FeatureProvider.h"
#include "platform/ml/ModelConfiguration.h"
#include "platform/ml/ModelDescription.h"
#include "platform/ml/PredictionOptions.h"

#include <filesystem>
#include <memory>

namespace ml {

class Model {
public:
    // Throws ml::Error: modelMissing, descriptionInvalid, networkUnreadable or descriptionMismatch.
    [[nodiscard]] static std::shared_ptr<Model> load(const std::filesystem::path& url,
                                                     const ModelConfiguration& configuration = {});
    ~Model();
    Model(const Model&) = delete;
    Model& operator=(const Model&) = delete;

    const ModelDescription& modelDescription() const { return description_; }
    const ModelConfiguration& configuration() const { return configuration_; }

    // Throws ml::Error: featureMissing, featureTypeMismatch or predictionFailed. Predictions on
    // one model run one at a time.
    [[nodiscard]] std::shared_ptr<FeatureProvider> prediction(const FeatureProvider& input,
                                                              const PredictionOptions& options = {}) const;

private:
    struct Network;
    Model(std::string name, ModelDescription description, ModelConfiguration configuration,
          std::unique_ptr<Network> network);

    std::string name_; // the folder's name without .mlmodelc, for messages
    ModelDescription description_;
    ModelConfiguration configuration_;
    std::unique_ptr<Network> network_;
};

} // namespace ml
