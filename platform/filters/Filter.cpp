/*
 * Turns a filter name into an object that holds inputs by key and builds an output image from them
 * on request. The FilterDefinition found in the catalog lists the accepted keys, their kinds and
 * defaults, and supplies the function that outputImage() calls. setValue() checks kinds on the way
 * in, so the FilterValues readers can take a value out without checking. Number and vector reads
 * also count on make() having run setDefaults() first.
 */
#include "platform/filters/Filter.h"

#include "platform/filters/FilterCatalog.h"

#include <stdexcept>

namespace filters {

namespace {

bool holds(const Value& value, FilterInput::Kind kind) {
    switch (kind) {
    case FilterInput::Kind::image: return std::holds_alternative<std::shared_ptr<const Image>>(value);
    case FilterInput::Kind::number: return std::holds_alternative<double>(value);
    case FilterInput::Kind::vector: return std::holds_alternative<Vector>(value);
    }
    return false;
}

} // namespace

// An image that was not set gives null, which the catalog's output functions turn into a null
// result.
std::shared_ptr<const Image> FilterValues::image(std::string_view key) const {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : std::get<std::shared_ptr<const Image>>(it->second);
}

// The key must be present, since the lookup is not tested. Defaults put it there, and setValue()
// can replace a number but erases only images.
double FilterValues::number(std::string_view key) const { return std::get<double>(values_.find(key)->second); }

Vector FilterValues::vector(std::string_view key) const { return std::get<Vector>(values_.find(key)->second); }

std::shared_ptr<Filter> Filter::make(std::string_view name) {
    const FilterDefinition* definition = FilterCatalog::find(name);
    if (!definition)
        return nullptr;
    auto filter = std::make_shared<Filter>(*definition);
    filter->setDefaults();
    return filter;
}

// An unknown name gives null, but a bad key or kind throws from setValue(). If a key is repeated,
// the last value wins.
std::shared_ptr<Filter> Filter::make(std::string_view name,
                                     const std::vector<std::pair<std::string_view, Value>>& values) {
    auto filter = make(name);
    if (filter)
        for (const auto& [key, value] : values)
            filter->setValue(key, value);
    return filter;
}

Filter::Filter(const FilterDefinition& definition) : definition_(definition) {}

const std::string& Filter::name() const { return definition_.name; }

std::vector<std::string> Filter::inputKeys() const {
    std::vector<std::string> keys;
    for (const auto& input : definition_.inputs)
        keys.push_back(input.key);
    return keys;
}

void Filter::setDefaults() {
    // Cleared first because emplace leaves an existing entry as it is.
    values_.clear();
    for (const auto& input : definition_.inputs)
        if (input.defaultValue)
            values_.emplace(input.key, *input.defaultValue);
}

void Filter::setValue(std::string_view key, Value value) {
    for (const auto& input : definition_.inputs) {
        if (input.key != key)
            continue;
        // Checked before anything is stored, so a throw leaves the old value in place.
        if (!holds(value, input.kind))
            throw std::invalid_argument(definition_.name + ": wrong kind of value for " + input.key);
        auto* image = std::get_if<std::shared_ptr<const Image>>(&value);
        // A null image removes the entry, so value() reports nothing, just as for an image never
        // set.
        if (image && !*image)
            values_.erase(input.key);
        else
            values_.insert_or_assign(input.key, std::move(value));
        return;
    }
    throw std::invalid_argument(definition_.name + " has no input " + std::string(key));
}

std::optional<Value> Filter::value(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end())
        return std::nullopt;
    return it->second;
}

std::shared_ptr<const Image> Filter::outputImage() const { return definition_.output(FilterValues(values_)); }

// Passes name_, because the parameter has been moved from by now.
Filter::Unavailable::Unavailable(std::string name) : name_(std::move(name)) { FilterCatalog::makeUnavailable(name_); }

Filter::Unavailable::~Unavailable() { FilterCatalog::makeAvailable(name_); }

} // namespace filters
