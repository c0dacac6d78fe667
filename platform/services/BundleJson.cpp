/*
 * Finds a named JSON file in the main bundle, reads it whole and parses it, accepting only an
 * object at the top level; the problem text is written only on failure.
 */
#include "platform/services/BundleJson.h"

#include "platform/foundation/Bundle.h"

#include <fstream>
#include <sstream>

namespace services {

std::optional<foundation::Json> readBundleJsonObject(const std::string& name, std::string& problem) {
    auto path = foundation::Bundle::main().path(name, "json");
    if (!path) {
        problem = "the bundle has no " + name + ".json";
        return std::nullopt;
    }
    std::ifstream in(*path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    std::string error;
    auto document = foundation::Json::parse(text.str(), &error);
    // Parsing succeeded here, so this supplies the reason shown in parentheses below.
    if (document && !document->isObject())
        error = "the top level is not an object";
    if (!document || !document->isObject()) {
        problem = "could not read " + path->string() + " (" + error + ")";
        return std::nullopt;
    }
    return document;
}

} // namespace services
