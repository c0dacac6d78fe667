/*
 * Serves the model's single input by name, wrapping the held pixel buffer in a feature value on
 * request.
 */
#include "engine/colorizer_core.h"

namespace velmira {

std::set<std::string> colorizer_coreInput::featureNames() const { return {"image_small"}; }

std::optional<ml::FeatureValue> colorizer_coreInput::featureValue(const std::string& name) const {
    if (name == "image_small")
        return ml::FeatureValue::withPixelBuffer(image_small);
    return std::nullopt;
}

} // namespace velmira
