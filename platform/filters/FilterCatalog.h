#pragma once
// Every filter that can be made by name, and the names that tests have made unavailable.
#include "platform/filters/FilterDefinition.h"

#include <string>
#include <string_view>

namespace filters {

class FilterCatalog {
public:
    // The definition of that name, or nothing when there is none or it is unavailable.
    static const FilterDefinition* find(std::string_view name);

    static void makeUnavailable(const std::string& name);
    static void makeAvailable(const std::string& name);
};

} // namespace filters
