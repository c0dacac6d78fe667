/*
 * Turns one feature object of a model description into a FeatureDescription and refuses it at the
 * first problem. Name and type are read first, since later messages quote the name and the type
 * decides which other keys are looked at; keys of the other kind are ignored. Keys that are absent
 * or null keep the struct's defaults, except the name, the type and a multi-array's shape, which
 * must be there. The helpers that check a value throw std::invalid_argument with the feature's
 * name in the text.
 */
#include "platform/ml/FeatureDescription.h"

#include "platform/foundation/Json.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace ml {

using foundation::Json;

namespace {

// Serves both directions: fromJson looks up the code by its text, pixelFormatName the text by its
// code. The list of formats in fromJson's error text is separate and has to be kept in step.
const std::pair<video::OSType, const char*> pixelFormats[] = {
    {video::kCVPixelFormatType_32ARGB, "32ARGB"},
    {video::kCVPixelFormatType_32BGRA, "32BGRA"},
    {video::kCVPixelFormatType_OneComponent8, "OneComponent8"},
};

// The member KEY of an object, or null.
const Json& member(const Json& json, const char* key) {
    // Static, so that the reference returned for an absent key stays valid after the call. An
    // absent key and a key set to null thus look alike to callers.
    static const Json null;
    const Json* found = json.find(key);
    return found ? *found : null;
}

std::string requiredString(const Json& json, const char* key, const std::string& feature) {
    const std::string* text = member(json, key).stringValue();
    if (!text)
        throw std::invalid_argument("feature " + feature + " has no \"" + key + "\" text");
    return *text;
}

std::optional<int64_t> optionalCount(const Json& value, const std::string& what) {
    if (value.isNull())
        return std::nullopt;
    const auto number = value.doubleValue();
    // The comparison with floor turns away 2.5 and also NaN, which equals nothing. The limit of
    // 1e9 lets optionalSize narrow the result to int without loss, as a 32-bit int holds up to
    // 2147483647.
    if (!number || *number < 1 || *number != std::floor(*number) || *number > 1e9)
        throw std::invalid_argument(what + " is not a whole number of at least 1");
    return static_cast<int64_t>(*number);
}

std::optional<int> optionalSize(const Json& json, const char* key, const std::string& feature) {
    std::string what = "\"";
    what.append(key).append("\" of feature ").append(feature);
    auto size = optionalCount(member(json, key), what);
    return size ? std::optional<int>(static_cast<int>(*size)) : std::nullopt;
}

} // namespace

std::string FeatureDescription::pixelFormatName(video::OSType format) {
    for (const auto& [code, name] : pixelFormats)
        if (code == format)
            return name;
    return "format " + std::to_string(format);
}

FeatureDescription FeatureDescription::fromJson(const Json& json) {
    if (!json.isObject())
        throw std::invalid_argument("a feature is not an object");
    FeatureDescription feature;
    feature.name = requiredString(json, "name", "(unnamed)");
    const std::string quoted = std::string("\"").append(feature.name).append("\"");
    const std::string type = requiredString(json, "type", quoted);

    if (type == "image") {
        feature.type = Type::image;
        if (!member(json, "pixelFormat").isNull()) {
            const std::string format = requiredString(json, "pixelFormat", quoted);
            const auto known = std::find_if(std::begin(pixelFormats), std::end(pixelFormats),
                                            [&](const auto& entry) { return format == entry.second; });
            if (known == std::end(pixelFormats))
                throw std::invalid_argument("feature " + quoted + " has an unknown pixel format \"" + format
                                            + "\" (32ARGB, 32BGRA or OneComponent8)");
            feature.pixelFormat = known->first;
        }
        if (!member(json, "channels").isNull()) {
            const std::string channels = requiredString(json, "channels", quoted);
            if (channels == "RGB")
                feature.channels = Channels::rgb;
            else if (channels == "BGR")
                feature.channels = Channels::bgr;
            else if (channels == "Gray")
                feature.channels = Channels::gray;
            else
                throw std::invalid_argument("feature " + quoted + " has unknown channels \"" + channels
                                            + "\" (RGB, BGR or Gray)");
        }
        if (!member(json, "range").isNull()) {
            const Json::Array* range = member(json, "range").arrayValue();
            const auto low = range && range->size() == 2 ? (*range)[0].doubleValue() : std::nullopt;
            const auto high = range && range->size() == 2 ? (*range)[1].doubleValue() : std::nullopt;
            // Written as !(low < high) so that equal ends and NaN fail too. [-1, 1] passes and
            // gives rangeMin -1 and rangeMax 1. A list of another length leaves both ends without
            // a value and is refused here as well.
            if (!low || !high || !(*low < *high))
                throw std::invalid_argument("\"range\" of feature " + quoted + " is not two increasing numbers");
            feature.rangeMin = *low;
            feature.rangeMax = *high;
        }
        feature.width = optionalSize(json, "width", quoted);
        feature.height = optionalSize(json, "height", quoted);
        feature.maxWidth = optionalSize(json, "maxWidth", quoted);
        feature.maxHeight = optionalSize(json, "maxHeight", quoted);
        // A size is given whole or not at all; checkFeature in Model.cpp reads the height whenever
        // there is a width.
        if (feature.width.has_value() != feature.height.has_value())
            throw std::invalid_argument("feature " + quoted + " gives only one of width and height");
    } else if (type == "multiArray") {
        feature.type = Type::multiArray;
        const Json::Array* shape = member(json, "shape").arrayValue();
        if (!shape || shape->empty())
            throw std::invalid_argument("feature " + quoted + " has no \"shape\" list");
        // A null entry becomes a flexible dimension: [1, null, 4] is stored as 1, nothing, 4.
        for (const Json& dimension : *shape)
            feature.shape.push_back(optionalCount(dimension, "a dimension of feature " + quoted));
        if (!member(json, "dataType").isNull())
            feature.dataType = requiredString(json, "dataType", quoted);
        if (feature.dataType != "float32")
            throw std::invalid_argument("feature " + quoted + " has data type \"" + feature.dataType
                                        + "\"; only float32 is supported");
    } else {
        throw std::invalid_argument("feature " + quoted + " has unknown type \"" + type + "\" (image or multiArray)");
    }
    return feature;
}

} // namespace ml
