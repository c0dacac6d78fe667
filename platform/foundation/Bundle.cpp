#include "platform/foundation/Bundle.h"

#include <cstdlib>

namespace foundation {

Bundle& Bundle::main() {
    static Bundle bundle;
    return bundle;
}

Bundle::Bundle() {
    const char* overridden = std::getenv("VELMIRA_RESOURCES");
    directory_ = overridden && *overridden ? std::filesystem::path(overridden)
                                           : std::filesystem::path(VELMIRA_RESOURCE_DIR);
}

std::filesystem::path Bundle::resourceDirectory() const { return directory_; }

void Bundle::setResourceDirectory(std::filesystem::path directory) { directory_ = std::move(directory); }

std::optional<std::filesystem::path> Bundle::path(const std::string& name, const std::string& extension) const {
    const std::string file = extension.empty() ? name : name + "." + extension;
    for (const char* sub : {"", "models", "images", "scenes"}) {
        std::error_code error;
        auto candidate = directory_ / sub / file;
        if (std::filesystem::exists(candidate, error))
            return candidate;
    }
    return std::nullopt;
}

} // namespace foundation
