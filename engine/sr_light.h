#pragma once
// The wrapper of the compiled model "sr_light": input feature "input" (a 512 x 512 32ARGB pixel
// buffer), output feature "activation_out" (an image buffer).
#include "engine/CompiledModel.h"
#include "engine/ModelOutput.h"

#include "platform/video/PixelBuffer.h"

namespace velmira {

class sr_lightInput : public ml::FeatureProvider {
public:
    explicit sr_lightInput(std::shared_ptr<video::PixelBuffer> input) : input(std::move(input)) {}

    std::set<std::string> featureNames() const override;
    // A pixel-buffer value over `input` for "input"; nothing for any other name.
    [[nodiscard]] std::optional<ml::FeatureValue> featureValue(const std::string& name) const override;

    const std::shared_ptr<video::PixelBuffer> input;
};

class sr_lightOutput : public ModelOutput {
public:
    using ModelOutput::ModelOutput;
};

class sr_light : public CompiledModel {
public:
    [[nodiscard]] static std::optional<std::filesystem::path> modelFileURL() { return urlOfModel("sr_light"); }

    // Loads the model; throws ml::Error.
    explicit sr_light(const ml::ModelConfiguration& configuration) : CompiledModel("sr_light", configuration) {}

    // Throws ml::Error.
    sr_lightOutput prediction(const sr_lightInput& input, const ml::PredictionOptions& options) const {
        return sr_lightOutput(predict(input, options));
    }
};

} // namespace velmira
