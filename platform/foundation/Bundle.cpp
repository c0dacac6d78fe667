/*
 * Finds the resource folder, from the environment or the build's default, and looks up the
 * application's name and files in it. The single instance is created on first use of main().
 * Changing the folder affects later path() calls, but not a name that has already been read.
 */
#include "platform/foundation/Bundle.h"

#include "platform/foundation/Json.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace foundation {

Bundle& Bundle::main() {
    static Bundle bundle;
    return bundle;
}

Bundle::Bundle() {
    const char* overridden = std::getenv("VELMIRA_RESOURCES");
    // A variable that is set but empty counts as unset.
    directory_ = overridden && *overridden ? std::filesystem::path(overridden)
                                           : std::filesystem::path(VELMIRA_RESOURCE_DIR);
}

namespace {

// The "name" of the Info.json in DIRECTORY, or nothing.
std::string nameInInfo(const std::filesystem::path& directory) {
    std::ifstream file(directory / "Info.json");
    std::ostringstream text;
    text << file.rdbuf();
    const auto info = file ? Json::parse(text.str()) : std::nullopt;
    const Json* name = info ? info->find("name") : nullptr;
    // A missing file, unparsable text or a "name" that is not a string all end as an empty string,
    // which makes name() fall back to the program's name.
    return name && name->stringValue() ? *name->stringValue() : std::string();
}

} // namespace

std::string Bundle::name() const {
    // Read once: the folders it names must not move while the program runs.
    static const std::string name = [this] {
        std::string fromInfo = nameInInfo(directory_);
        return fromInfo.empty() ? std::string(program_invocation_short_name) : fromInfo;
    }();
    return name;
}

std::filesystem::path Bundle::resourceDirectory() const { return directory_; }

void Bundle::setResourceDirectory(std::filesystem::path directory) { directory_ = std::move(directory); }

std::optional<std::filesystem::path> Bundle::path(const std::string& name, const std::string& extension) const {
    const std::string file = extension.empty() ? name : name + "." + extension;
    // The empty entry is the top folder; the first match wins, so a file there hides one of the
    // same name in a subfolder.
    for (const char* sub : {"", "models", "images", "scenes"}) {
        std::error_code error;
        auto candidate = directory_ / sub / file;
        // With the error code, a failed check counts as not found instead of throwing.
        if (std::filesystem::exists(candidate, error))
            return candidate;
    }
    return std::nullopt;
}

} // namespace foundation
