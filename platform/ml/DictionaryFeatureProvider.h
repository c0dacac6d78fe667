#pragma once
// A feature provider over a fixed map of names to values; what a prediction returns.
#include "platform/ml/FeatureProvider.h"

#include <map>

namespace ml {

class DictionaryFeatureProvider : public FeatureProvider {
public:
    explicit DictionaryFeatureProvider(std::map<std::string, FeatureValue> values) : values_(std::move(values)) {}

    std::set<std::string> featureNames() const override;
    [[nodiscard]] std::optional<FeatureValue> featureValue(const std::string& name) const override;

private:
    std::map<std::string, FeatureValue> values_;
};

} // namespace ml
