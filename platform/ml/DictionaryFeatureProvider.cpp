/*
 * Serves the names and values of the map given at construction; a name it lacks yields nullopt,
 * not an exception.
 */
#include "platform/ml/DictionaryFeatureProvider.h"

namespace ml {

std::set<std::string> DictionaryFeatureProvider::featureNames() const {
    std::set<std::string> names;
    for (const auto& [name, value] : values_)
        names.insert(name);
    return names;
}

std::optional<FeatureValue> DictionaryFeatureProvider::featureValue(const std::string& name) const {
    // Unlike operator[], find works on a const map and inserts nothing.
    const auto found = values_.find(name);
    if (found == values_.end())
        return std::nullopt;
    return found->second;
}

} // namespace ml
