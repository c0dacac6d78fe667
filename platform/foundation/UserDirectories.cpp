/*
 * Works out the user's folders from the environment, falling back to places under the home folder,
 * and names the application's own folders after the main bundle; no folder is created here.
 */
#include "platform/foundation/UserDirectories.h"

#include "platform/foundation/Bundle.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace foundation {

namespace {
// The variable's value when it is an absolute path (the rules say to ignore relative ones).
std::filesystem::path absoluteFromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    if (value && *value == '/')
        return value;
    // An unset or empty variable ends here too; callers take the empty path as the sign to use
    // their fallback.
    return {};
}
} // namespace

std::filesystem::path UserDirectories::home() {
    if (auto path = absoluteFromEnvironment("HOME"); !path.empty())
        return path;
    // The record lies in storage that a later getpwuid() may overwrite, so pw_dir is copied into
    // the returned path at once.
    if (const passwd* account = getpwuid(getuid()); account && account->pw_dir)
        return account->pw_dir;
    return "/";
}

std::filesystem::path UserDirectories::configHome() {
    auto path = absoluteFromEnvironment("XDG_CONFIG_HOME");
    // With HOME=/home/me, XDG_CONFIG_HOME=conf is relative and gives /home/me/.config.
    return path.empty() ? home() / ".config" : path;
}

std::filesystem::path UserDirectories::dataHome() {
    auto path = absoluteFromEnvironment("XDG_DATA_HOME");
    return path.empty() ? home() / ".local" / "share" : path;
}

std::filesystem::path UserDirectories::cacheHome() {
    auto path = absoluteFromEnvironment("XDG_CACHE_HOME");
    return path.empty() ? home() / ".cache" : path;
}

// The environment is read again on each call, so UserDefaults::reloadStandard() can follow a
// changed home.
std::filesystem::path UserDirectories::applicationConfigDirectory() { return configHome() / Bundle::main().name(); }

std::filesystem::path UserDirectories::applicationDataDirectory() { return dataHome() / Bundle::main().name(); }

} // namespace foundation
