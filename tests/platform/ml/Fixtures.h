#pragma once
// The tiny compiled models written by tools/make-test-models, and a scratch folder for variants.
#include "platform/ml/Error.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace mltest {

inline std::filesystem::path fixture(const std::string& name) {
    return std::filesystem::path(VELMIRA_SOURCE_DIR) / "tests/platform/ml/fixtures" / (name + ".mlmodelc");
}

// The ml::Error that RUN throws; a failure of the test when it throws none.
template <typename Run>
ml::Error thrownError(Run run) {
    try {
        run();
    } catch (const ml::Error& error) {
        return error;
    }
    ADD_FAILURE() << "no error was thrown";
    return ml::Error(ml::Error::Code::predictionFailed, "(none)");
}

// A fresh folder removed again when the test ends.
class ScratchFolder {
public:
    ScratchFolder() {
        std::random_device random;
        path_ = std::filesystem::temp_directory_path() / ("velmira-ml-" + std::to_string(random()));
        std::filesystem::create_directories(path_);
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& path() const { return path_; }

    // A copy of fixture NAME whose features.json is replaced by DESCRIPTION when one is given.
    std::filesystem::path copyOf(const std::string& name, const std::string& description = {}) const {
        const auto folder = path_ / (name + ".mlmodelc");
        std::filesystem::copy(fixture(name), folder, std::filesystem::copy_options::recursive);
        if (!description.empty())
            std::ofstream(folder / "features.json", std::ios::trunc) << description;
        return folder;
    }

private:
    std::filesystem::path path_;
};

} // namespace mltest
