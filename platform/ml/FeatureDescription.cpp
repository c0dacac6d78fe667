#include "platform/ml/FeatureDescription.h"

#include "platform/ml/Json.h"

#include <cmath>
#include <stdexcept>

namespace ml {

namespace {

std::string requiredString(const Json& json, const char* key, const std::string& feature) {
    if (!json[key].isString())
        throw std::invalid_argument("feature " + feature + " has no \"" + key + "\" text");
    return json[key].string();
}

std::optional<int64_t> optionalCount(const Json& value, const std::string& what) {
    if (value.isNull())
        return std::nullopt;
    if (!value.isNumber() || value.number() < 1 || value.number() != std::floor(value.number()) ||
        value.number() > 1e9)
        throw std::invalid_argument(what + " is not a whole number of at least 1");
    return static_cast<int64_t>(value.number());
}

std::optional<int> optionalSize(const Json& json, const char* key, const std::string& feature) {
    std::string what = "\"";
    what.append(key).append("\" of feature ").append(feature);
    auto size = optionalCount(json[key], what);
    return size ? std::optional<int>(static_cast<int>(*size)) : std::nullopt;
}

} // namespace

FeatureDescription FeatureDescription::fromJson(const Json& json) {
    if (!json.isObject())
        throw std::invalid_argument("a feature is not an object");
    FeatureDescription feature;
    feature.name = requiredString(json, "name", "(unnamed)");
    const std::string quoted = std::string("\"").append(feature.name).append("\"");
    const std::string type = requiredString(json, "type", quoted);

    if (type == "image") {
        feature.type = Type::image;
        if (!json["pixelFormat"].isNull()) {
            feature.pixelFormat = requiredString(json, "pixelFormat", quoted);
            if (feature.pixelFormat != "32ARGB" && feature.pixelFormat != "32BGRA" &&
                feature.pixelFormat != "OneComponent8")
                throw std::invalid_argument("feature " + quoted + " has an unknown pixel format \"" +
                                            feature.pixelFormat + "\"");
        }
        if (!json["channels"].isNull()) {
            const std::string channels = requiredString(json, "channels", quoted);
            if (channels == "RGB")
                feature.channels = Channels::rgb;
            else if (channels == "BGR")
                feature.channels = Channels::bgr;
            else if (channels == "Gray")
                feature.channels = Channels::gray;
            else
                throw std::invalid_argument("feature " + quoted + " has unknown channels \"" + channels +
                                            "\" (RGB, BGR or Gray)");
        }
        if (!json["range"].isNull()) {
            const Json& range = json["range"];
            if (!range.isArray() || range.array().size() != 2 || !range.array()[0].isNumber() ||
                !range.array()[1].isNumber() || !(range.array()[0].number() < range.array()[1].number()))
                throw std::invalid_argument("\"range\" of feature " + quoted +
                                            " is not two increasing numbers");
            feature.rangeMin = range.array()[0].number();
            feature.rangeMax = range.array()[1].number();
        }
        feature.width = optionalSize(json, "width", quoted);
        feature.height = optionalSize(json, "height", quoted);
        feature.maxWidth = optionalSize(json, "maxWidth", quoted);
        feature.maxHeight = optionalSize(json, "maxHeight", quoted);
        if (feature.width.has_value() != feature.height.has_value())
            throw std::invalid_argument("feature " + quoted + " gives only one of width and height");
    } else if (type == "multiArray") {
        feature.type = Type::multiArray;
        const Json& shape = json["shape"];
        if (!shape.isArray() || shape.array().empty())
            throw std::invalid_argument("feature " + quoted + " has no \"shape\" list");
        for (const Json& dimension : shape.array())
            feature.shape.push_back(optionalCount(dimension, "a dimension of feature " + quoted));
        if (!json["dataType"].isNull())
            feature.dataType = requiredString(json, "dataType", quoted);
        if (feature.dataType != "float32")
            throw std::invalid_argument("feature " + quoted + " has data type \"" + feature.dataType +
                                        "\"; only float32 is supported");
    } else {
        throw std::invalid_argument("feature " + quoted + " has unknown type \"" + type +
                                    "\" (image or multiArray)");
    }
    return feature;
}

} // namespace ml
