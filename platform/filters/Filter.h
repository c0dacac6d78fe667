#pragma once
// A filter made by name: a set of inputs (images, numbers, vectors) set by key, and the output
// image those inputs describe. The output is an image of the graph, built without computing a
// pixel. Filters that exist: "CIRandomGenerator", "CIColorMatrix", "CISoftLightBlendMode",
// "CIGaussianBlur", "CIUnsharpMask", "CIColorControls" (FilterCatalog.cpp says what each does).
//
// A filter object is meant for one thread at a time; make one per use.
#include "platform/filters/Value.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace filters {

struct FilterDefinition;

class Filter {
public:
    // The filter of that name with its inputs at their defaults, or nothing when no filter has
    // that name (or a test has made it unavailable).
    [[nodiscard]] static std::shared_ptr<Filter> make(std::string_view name);
    // The same, then each of `values` set as by setValue.
    [[nodiscard]] static std::shared_ptr<Filter> make(std::string_view name,
                                                      const std::vector<std::pair<std::string_view, Value>>& values);

    const std::string& name() const;
    std::vector<std::string> inputKeys() const;

    // Puts every input back to its default; images have none and are cleared.
    void setDefaults();
    // Sets one input. An integer is a number. Throws std::invalid_argument for a key the filter
    // does not have or a value of the wrong kind.
    void setValue(std::string_view key, Value value);
    void setValue(std::string_view key, double number) { setValue(key, Value(number)); }
    void setValue(std::string_view key, int number) { setValue(key, Value(double(number))); }
    // The input's value, or nothing when it has none.
    [[nodiscard]] std::optional<Value> value(std::string_view key) const;

    // The filtered image, or nothing when an input image is missing.
    [[nodiscard]] std::shared_ptr<const Image> outputImage() const;

    // While an Unavailable object lives, make() of its name gives nothing: lets tests walk the
    // paths where the platform would not provide a filter.
    class Unavailable {
    public:
        [[nodiscard]] explicit Unavailable(std::string name);
        ~Unavailable();
        Unavailable(const Unavailable&) = delete;
        Unavailable& operator=(const Unavailable&) = delete;

    private:
        std::string name_;
    };

    explicit Filter(const FilterDefinition& definition); // use make()

private:
    const FilterDefinition& definition_;
    std::map<std::string, Value, std::less<>> values_;
};

} // namespace filters
