/*
 * Serves the model's two inputs by name, wrapping the matching held pixel buffer in a feature
 * value.
 */
#include "engine/colorizer_tail.h"

namespace velmira {

std::set<std::string> colorizer_tailInput::featureNames() const { return {"image", "ab"}; }

std::optional<ml::FeatureValue> colorizer_tailInput::featureValue(const std::string& name) const {
    // Names are matched exactly, so these must equal the ones featureNames lists.
    if (name == "image")
        return ml::FeatureValue::withPixelBuffer(image);
    if (name == "ab")
        return ml::FeatureValue::withPixelBuffer(ab);
    return std::nullopt;
}

} // namespace velmira
