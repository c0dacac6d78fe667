#pragma once
// What makes a filter: its name, its inputs with their defaults, and how its output is built
// from the input values. FilterCatalog holds the definitions of all filters.
#include "platform/filters/Value.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace filters {

struct FilterInput {
    enum class Kind { image, number, vector };
    std::string key;
    Kind kind;
    std::optional<Value> defaultValue; // images have none
};

// The values of a filter's inputs, as the output builder reads them.
class FilterValues {
public:
    explicit FilterValues(const std::map<std::string, Value, std::less<>>& values) : values_(values) {}
    std::shared_ptr<const Image> image(std::string_view key) const;
    double number(std::string_view key) const;
    Vector vector(std::string_view key) const;

private:
    const std::map<std::string, Value, std::less<>>& values_;
};

struct FilterDefinition {
    std::string name;
    std::vector<FilterInput> inputs;
    // The output for the values, or nothing when an input image is missing.
    std::function<std::shared_ptr<const Image>(const FilterValues&)> output;
};

} // namespace filters
