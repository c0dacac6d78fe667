#pragma once
// The application bundle: where its resources (models, scenes, strings, images) are found, and
// its name from the bundle's Info.json ("name").
// The folder is the build's resource folder unless the environment variable VELMIRA_RESOURCES
// names another one; tests may also point it elsewhere with setResourceDirectory().
#include <filesystem>
#include <optional>
#include <string>

namespace foundation {

class Bundle {
public:
    static Bundle& main();

    // The application's short name, which also names its folders for settings and data: the
    // "name" of the Info.json the bundle had when first asked for, else the program's file name.
    std::string name() const;

    std::filesystem::path resourceDirectory() const;
    void setResourceDirectory(std::filesystem::path directory);

    // The path of resource NAME.EXTENSION (searched at the top and under models/, images/ and
    // scenes/), or nothing when the bundle has no such file or folder.
    [[nodiscard]] std::optional<std::filesystem::path> path(const std::string& name,
                                                            const std::string& extension) const;

private:
    Bundle();
    std::filesystem::path directory_;
};

} // namespace foundation
