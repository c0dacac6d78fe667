#pragma once
// What the four model wrappers share: finding a compiled model (NAME.mlmodelc) among the
// bundle's resources, loading it with a configuration, and running one prediction. A wrapper is
// made for one prediction and let go after it; nothing is cached between runs.
#include "platform/ml/FeatureProvider.h"
#include "platform/ml/Model.h"
#include "platform/ml/ModelConfiguration.h"
#include "platform/ml/PredictionOptions.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace velmira {

class CompiledModel {
public:
    // The location of NAME.mlmodelc in the application bundle, or nothing when it has none.
    [[nodiscard]] static std::optional<std::filesystem::path> urlOfModel(const std::string& name);

    // The loaded model, set once by the constructor.
    const std::shared_ptr<ml::Model> model;

protected:
    // Throws ml::Error: modelMissing when the bundle has no such resource, or the load error.
    CompiledModel(const std::string& name, const ml::ModelConfiguration& configuration);

    // Throws ml::Error, the prediction's error.
    std::shared_ptr<ml::FeatureProvider> predict(const ml::FeatureProvider& input,
                                                 const ml::PredictionOptions& options) const;
};

} // namespace velmira
