// The model wrappers: their inputs answer exactly their own feature names, a model whose resource
// is absent fails to load with a readable error, and each wrapper loads afresh.
#include "engine/colorizer_core.h"
#include "engine/colorizer_tail.h"
#include "engine/sr_heavy.h"
#include "engine/sr_light.h"

#include "platform/foundation/Bundle.h"
#include "platform/ml/Error.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <random>

namespace velmira {

using testing::HasSubstr;

namespace {

std::shared_ptr<video::PixelBuffer> buffer(int width, int height) {
    std::shared_ptr<video::PixelBuffer> made;
    // A failed creation is reported but does not stop the test, since a function that returns a
    // value cannot use ASSERT.
    EXPECT_EQ(video::PixelBuffer::create(width, height, video::kCVPixelFormatType_32ARGB, {}, made),
              video::kCVReturnSuccess);
    return made;
}

// Points the bundle at an empty resource folder for one test, then back.
class EmptyBundle {
public:
    // The current folder is remembered before the body replaces it. The bundle is shared by the
    // whole process, so other tests depend on getting it back.
    EmptyBundle() : previous_(foundation::Bundle::main().resourceDirectory()) {
        // The random number keeps test processes that run at the same time out of each other's
        // folders.
        folder_ = std::filesystem::temp_directory_path() / ("velmira-bundle-" + std::to_string(std::random_device()()));
        // The models subfolder exists but is empty, so it is the resource that is absent and not
        // its parent folder.
        std::filesystem::create_directories(folder_ / "models");
        foundation::Bundle::main().setResourceDirectory(folder_);
    }
    ~EmptyBundle() {
        // The bundle is pointed back first, so it does not refer to a folder that is being
        // deleted.
        foundation::Bundle::main().setResourceDirectory(previous_);
        // Passing an error code selects the form of remove_all that reports file errors instead of
        // throwing them. An exception leaving a destructor would end the test program.
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

private:
    std::filesystem::path previous_;
    std::filesystem::path folder_;
};

} // namespace

TEST(ModelWrappers, InputsAnswerExactlyTheirOwnFeatureNames) {
    // Two separate buffers, compared by pointer below, so an input that mixed up its two features
    // would be caught.
    const auto image = buffer(4, 4), ab = buffer(4, 4);
    const colorizer_tailInput tail(image, ab);
    // Comparing whole sets rejects an extra name as well as a missing one.
    EXPECT_EQ(tail.featureNames(), (std::set<std::string>{"image", "ab"}));
    EXPECT_EQ(tail.featureValue("image")->imageBufferValue(), image);
    EXPECT_EQ(tail.featureValue("ab")->imageBufferValue(), ab);
    // One letter shorter or longer, or another case, gets nothing.
    for (const char* name : {"imag", "images", "a", "abc", "Image", "AB", ""})
        EXPECT_FALSE(tail.featureValue(name)) << name;

    const sr_lightInput light(image);
    EXPECT_EQ(light.featureNames(), std::set<std::string>{"input"});
    EXPECT_EQ(light.featureValue("input")->imageBufferValue(), image);
    EXPECT_FALSE(light.featureValue("inpu"));
    EXPECT_FALSE(light.featureValue("inputs"));
    EXPECT_EQ(sr_heavyInput(image).featureValue("input")->imageBufferValue(), image);
    // The trailing space shows that names are not trimmed before they are compared.
    EXPECT_FALSE(sr_heavyInput(image).featureValue("input "));

    const colorizer_coreInput core(image);
    EXPECT_EQ(core.featureNames(), std::set<std::string>{"image_small"});
    EXPECT_EQ(core.featureValue("image_small")->imageBufferValue(), image);
    EXPECT_FALSE(core.featureValue("image_smal"));
    // This is a real feature name of the tail model and also the start of this model's own name,
    // yet it must not match.
    EXPECT_FALSE(core.featureValue("image"));
}

TEST(ModelWrappers, AModelWithoutItsResourceFailsToLoadAndSaysWhich) {
    // It has to be created before any lookup and lives until the end of the test, covering both
    // wrappers tried below.
    EmptyBundle bundle;
    EXPECT_FALSE(sr_heavy::modelFileURL());
    // A try block is used because the error's code and text are both examined, which EXPECT_THROW
    // alone would not allow.
    try {
        sr_heavy model(ml::ModelConfiguration{});
        FAIL() << "sr_heavy loaded without its resource";
    } catch (const ml::Error& error) {
        EXPECT_EQ(error.code(), ml::Error::Code::modelMissing);
        EXPECT_THAT(error.description(), HasSubstr("sr_heavy.mlmodelc"));
    }
    // A second wrapper is tried, and an exception of another type would fail this check too.
    EXPECT_THROW(colorizer_tail(ml::ModelConfiguration{}), ml::Error);
}

} // namespace velmira
