#pragma once
// The output of a model wrapper: the provider that the prediction returned, with both of its
// operations forwarded unchanged.
#include "platform/ml/FeatureProvider.h"

#include <memory>

namespace velmira {

class ModelOutput : public ml::FeatureProvider {
public:
    explicit ModelOutput(std::shared_ptr<ml::FeatureProvider> provider) : provider(std::move(provider)) {}

    std::set<std::string> featureNames() const override { return provider->featureNames(); }
    [[nodiscard]] std::optional<ml::FeatureValue> featureValue(const std::string& name) const override {
        return provider->featureValue(name);
    }

    const std::shared_ptr<ml::FeatureProvider> provider;
};

} // namespace velmira
