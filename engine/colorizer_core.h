#pragma once
// The wrapper of the compiled model "colorizer_core": input feature "image_small" (a 256 x 256
// pixel buffer), output feature "colorized_small_image" (a multi-array).
#include "engine/CompiledModel.h"
#include "engine/ModelOutput.h"

#include "platform/video/PixelBuffer.h"

namespace velmira {

class colorizer_coreInput : public ml::FeatureProvider {
public:
    explicit colorizer_coreInput(std::shared_ptr<video::PixelBuffer> image_small)
        : image_small(std::move(image_small)) {}

    std::set<std::string> featureNames() const override;
    // A pixel-buffer value over `image_small` for "image_small"; nothing for any other name.
    [[nodiscard]] std::optional<ml::FeatureValue> featureValue(const std::string& name) const override;

    const std::shared_ptr<video::PixelBuffer> image_small;
};

class colorizer_coreOutput : public ModelOutput {
public:
    using ModelOutput::ModelOutput;
};

class colorizer_core : public CompiledModel {
public:
    [[nodiscard]] static std::optional<std::filesystem::path> modelFileURL() { return urlOfModel("colorizer_core"); }

    // Loads the model; throws ml::Error.
    explicit colorizer_core(const ml::ModelConfiguration& configuration)
        : CompiledModel("colorizer_core", configuration) {}

    // Throws ml::Error.
    colorizer_coreOutput prediction(const colorizer_coreInput& input, const ml::PredictionOptions& options) const {
        return colorizer_coreOutput(predict(input, options));
    }
};

} // namespace velmira
