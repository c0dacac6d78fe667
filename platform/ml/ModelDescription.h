#pragma once
// The features of a model, inputs and outputs in their listed order, as its features.json says.
#include "platform/ml/FeatureDescription.h"

#include <filesystem>
#include <string_view>
#include <vector>

namespace ml {

struct ModelDescription {
    std::vector<FeatureDescription> inputs;
    std::vector<FeatureDescription> outputs;

    // Throws ml::Error (descriptionInvalid) naming the problem.
    [[nodiscard]] static ModelDescription parse(std::string_view json);
    [[nodiscard]] static ModelDescription read(const std::filesystem::path& file);
};

} // namespace ml
