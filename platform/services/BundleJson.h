#pragma once
// Reads a JSON object that the application ships in its bundle (NAME.json): the object, or
// nothing with a readable PROBLEM ("the bundle has no X.json", "could not read PATH (line 2,
// column 5: expected ':')", "... (the top level is not an object)").
#include "platform/foundation/Json.h"

#include <optional>
#include <string>

namespace services {

[[nodiscard]] std::optional<foundation::Json> readBundleJsonObject(const std::string& name, std::string& problem);

} // namespace services
