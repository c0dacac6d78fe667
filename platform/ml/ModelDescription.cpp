/*
 * Reads a model's features.json into a ModelDescription. read fetches the file's text and hands it
 * to parse, which checks the top-level object, has each feature read by
 * FeatureDescription::fromJson and then looks for repeated names. Below parse, problems travel as
 * std::invalid_argument; parse turns them into an Error, and read adds the file's path.
 */
#include "platform/ml/ModelDescription.h"

#include "platform/ml/Error.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Json.h"

#include <cstdint>
#include <set>
#include <stdexcept>

namespace ml {

namespace {

std::vector<FeatureDescription> readFeatures(const foundation::Json& json, const char* key) {
    const auto* member = json.find(key);
    const auto* list = member ? member->arrayValue() : nullptr;
    // An absent key, a value that is no list and an empty list fail alike, so a model has at least
    // one input and one output.
    if (!list || list->empty())
        throw std::invalid_argument(std::string("\"") + key + "\" is not a list of features");
    std::vector<FeatureDescription> features;
    for (const auto& item : *list)
        features.push_back(FeatureDescription::fromJson(item));
    return features;
}

} // namespace

ModelDescription ModelDescription::parse(std::string_view text) {
    try {
        std::string problem;
        const auto json = foundation::Json::parse(text, &problem);
        if (!json)
            throw std::invalid_argument(problem);
        if (!json->isObject())
            throw std::invalid_argument("the description is not an object");
        ModelDescription description{readFeatures(*json, "inputs"), readFeatures(*json, "outputs")};
        // One set covers both lists, so an input and an output cannot share a name either.
        std::set<std::string> names;
        for (const auto* features : {&description.inputs, &description.outputs})
            for (const auto& feature : *features)
                if (!names.insert(feature.name).second)
                    throw std::invalid_argument("feature \"" + feature.name + "\" is described twice");
        return description;
    } catch (const std::invalid_argument& problem) {
        throw Error(Error::Code::descriptionInvalid, std::string("Invalid model description: ") + problem.what());
    }
}

ModelDescription ModelDescription::read(const std::filesystem::path& file) {
    // A few kilobytes at most; only a regular file is read, so a link to a device or a named
    // pipe is an error instead of a read that never ends.
    constexpr std::uint64_t maxFileSize = 1 << 20;
    std::error_code problem;
    auto text = foundation::FileManager::defaultManager().contentsOfRegularFile(file, maxFileSize, &problem);
    if (!text)
        throw Error(Error::Code::descriptionInvalid,
                    "Cannot read the model description " + file.string() + " (" + problem.message() + ")");
    try {
        return parse(*text);
    } catch (const Error& error) {
        // Thrown anew instead of passed on, since parse sees only the text and cannot say which
        // file it came from.
        throw Error(error.code(), error.description() + " (" + file.string() + ")");
    }
}

} // namespace ml
