/*
 * Serves the light model's one input by name, wrapping the held pixel buffer in a feature value.
 */
#include "engine/sr_light.h"

namespace velmira {

std::set<std::string> sr_lightInput::featureNames() const { return {"input"}; }

std::optional<ml::FeatureValue> sr_lightInput::featureValue(const std::string& name) const {
    if (name == "input")
        return ml::FeatureValue::withPixelBuffer(input);
    return std::nullopt;
}

} // namespace velmira
