#pragma once
// The wrapper of the compiled model "sr_heavy": input feature "input" (a 512 x 512 32ARGB pixel
// buffer), output feature "activation_out" (an image buffer).
#include "engine/CompiledModel.h"
#include "engine/ModelOutput.h"

#include "platform/video/PixelBuffer.h"

namespace velmira {

class sr_heavyInput : public ml::FeatureProvider {
public:
    explicit sr_heavyInput(std::shared_ptr<video::PixelBuffer> input) : input(std::move(input)) {}

    std::set<std::string> featureNames() const override;
    // A pixel-buffer value over `input` for "input"; nothing for any other name.
    [[nodiscard]] std::optional<ml::FeatureValue> featureValue(const std::string& name) const override;

    const std::shared_ptr<video::PixelBuffer> input;
};

class sr_heavyOutput : public ModelOutput {
public:
    using ModelOutput::ModelOutput;
};

class sr_heavy : public CompiledModel {
public:
    [[nodiscard]] static std::optional<std::filesystem::path> modelFileURL() { return urlOfModel("sr_heavy"); }

    // Loads the model; throws ml::Error.
    explicit sr_heavy(const ml::ModelConfiguration& configuration) : CompiledModel("sr_heavy", configuration) {}

    // Throws ml::Error.
    sr_heavyOutput prediction(const sr_heavyInput& input, const ml::PredictionOptions& options) const {
        return sr_heavyOutput(predict(input, options));
    }
};

} // namespace velmira
