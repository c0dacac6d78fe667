#pragma once
// A fresh, empty home folder for one test: HOME, the XDG config, data and cache homes, the
// pictures folder (XDG_PICTURES_DIR) and TMPDIR all point into it while it lives, and the
// standard user defaults are read again from it (an empty start, as on a new machine). At the
// end the environment is put back, the defaults are read again from the real home's file, and
// the folder is removed.
#include "platform/foundation/UserDefaults.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

class TemporaryHome {
public:
    TemporaryHome() {
        std::string pattern = (std::filesystem::temp_directory_path() / "velmira-test-XXXXXX").string();
        root_ = ::mkdtemp(pattern.data()) ? pattern : throw std::runtime_error("cannot make a temporary home");
        point("HOME", root_);
        point("XDG_CONFIG_HOME", root_ / ".config");
        point("XDG_DATA_HOME", root_ / ".local/share");
        point("XDG_CACHE_HOME", root_ / ".cache");
        point("XDG_PICTURES_DIR", root_ / "Pictures");
        point("TMPDIR", root_ / "tmp");
        for (const char* folder : {".config", ".local/share", ".cache", "Pictures", "tmp"})
            std::filesystem::create_directories(root_ / folder);
        foundation::UserDefaults::reloadStandard();
    }
    ~TemporaryHome() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second)
                ::setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                ::unsetenv(it->first.c_str());
        }
        foundation::UserDefaults::reloadStandard();
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    TemporaryHome(const TemporaryHome&) = delete;
    TemporaryHome& operator=(const TemporaryHome&) = delete;

    const std::filesystem::path& path() const { return root_; }
    std::filesystem::path configHome() const { return root_ / ".config"; }
    std::filesystem::path dataHome() const { return root_ / ".local/share"; }
    std::filesystem::path pictures() const { return root_ / "Pictures"; }
    std::filesystem::path temporary() const { return root_ / "tmp"; }

private:
    void point(const char* name, const std::filesystem::path& value) {
        const char* old = std::getenv(name);
        saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        ::setenv(name, value.c_str(), 1);
    }

    std::filesystem::path root_;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

} // namespace testsupport
