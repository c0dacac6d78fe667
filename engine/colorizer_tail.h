#pragma once
// The wrapper of the compiled model "colorizer_tail": input features "image" (a grey tile) and
// "ab" (its colour tile), pixel buffers of up to 500 x 500; output feature "colorized_image" (a
// multi-array).
#include "engine/CompiledModel.h"
#include "engine/ModelOutput.h"

#include "platform/video/PixelBuffer.h"

namespace velmira {

class colorizer_tailInput : public ml::FeatureProvider {
public:
    colorizer_tailInput(std::shared_ptr<video::PixelBuffer> image, std::shared_ptr<video::PixelBuffer> ab)
        : image(std::move(image)), ab(std::move(ab)) {}

    std::set<std::string> featureNames() const override;
    // A pixel-buffer value over `image` for "image", over `ab` for "ab"; nothing for any other name.
    [[nodiscard]] std::optional<ml::FeatureValue> featureValue(const std::string& name) const override;

    const std::shared_ptr<video::PixelBuffer> image;
    const std::shared_ptr<video::PixelBuffer> ab;
};

class colorizer_tailOutput : public ModelOutput {
public:
    using ModelOutput::ModelOutput;
};

class colorizer_tail : public CompiledModel {
public:
    [[nodiscard]] static std::optional<std::filesystem::path> modelFileURL() { return urlOfModel("colorizer_tail"); }

    // Loads the model; throws ml::Error.
    explicit colorizer_tail(const ml::ModelConfiguration& configuration)
        : CompiledModel("colorizer_tail", configuration) {}

    // Throws ml::Error.
    colorizer_tailOutput prediction(const colorizer_tailInput& input, const ml::PredictionOptions& options) const {
        return colorizer_tailOutput(predict(input, options));
    }
};

} // namespace velmira
