#pragma once
// Where user data lives, after the XDG base-directory rules: each folder comes from its
// environment variable when that holds an absolute path, and otherwise from its default under
// the home folder. Read afresh on every call, so a test that points the environment at a
// temporary home is followed at once.
#include <filesystem>

namespace foundation {

class UserDirectories {
public:
    static std::filesystem::path home();       // $HOME, else the account's home folder
    static std::filesystem::path configHome(); // $XDG_CONFIG_HOME, default ~/.config
    static std::filesystem::path dataHome();   // $XDG_DATA_HOME, default ~/.local/share
    static std::filesystem::path cacheHome();  // $XDG_CACHE_HOME, default ~/.cache

    // The application's own folder under the config home and the data home.
    static std::filesystem::path applicationConfigDirectory();
    static std::filesystem::path applicationDataDirectory();
};

} // namespace foundation
