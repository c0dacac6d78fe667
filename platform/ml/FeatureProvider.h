#pragma once
// Anything that presents named feature values to a model, or receives them from one.
#include "platform/ml/FeatureValue.h"

#include <optional>
#include <set>
#include <string>

namespace ml {

class FeatureProvider {
public:
    virtual ~FeatureProvider() = default;

    virtual std::set<std::string> featureNames() const = 0;
    // The value of feature NAME, or nothing when the provider has no such feature.
    [[nodiscard]] virtual std::optional<FeatureValue> featureValue(const std::string& name) const = 0;
};

} // namespace ml
