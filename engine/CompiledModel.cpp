/*
 * Finds a compiled model in the main bundle, loads it and forwards predictions to it. The
 * constructor's initializer runs loadModel, which looks the name up through urlOfModel, so a
 * missing resource ends construction before any prediction can be asked for.
 */
#include "engine/CompiledModel.h"

#include "platform/foundation/Bundle.h"
#include "platform/ml/Error.h"

namespace velmira {

namespace {

std::shared_ptr<ml::Model> loadModel(const std::string& name, const ml::ModelConfiguration& configuration) {
    const auto url = CompiledModel::urlOfModel(name);
    if (!url)
        throw ml::Error(ml::Error::Code::modelMissing,
                        "The application bundle has no model resource " + name + ".mlmodelc");
    // Load errors are not caught here and reach the code that constructs the wrapper.
    return ml::Model::load(*url, configuration);
}

} // namespace

std::optional<std::filesystem::path> CompiledModel::urlOfModel(const std::string& name) {
    return foundation::Bundle::main().path(name, "mlmodelc");
}

CompiledModel::CompiledModel(const std::string& name, const ml::ModelConfiguration& configuration)
    : model(loadModel(name, configuration)) {}

std::shared_ptr<ml::FeatureProvider> CompiledModel::predict(const ml::FeatureProvider& input,
                                                            const ml::PredictionOptions& options) const {
    return model->prediction(input, options);
}

} // namespace velmira
