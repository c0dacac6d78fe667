// Filters made by name: which exist, their inputs and defaults, values by key, missing inputs.
#include "TestImages.h"

#include "platform/filters/Filter.h"
#include "platform/filters/Keys.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace filters;

// Lookup is by exact, case-sensitive name. An unknown, empty or lower-case name gives a null
// result rather than an exception, so callers must check before dereferencing.
TEST(Filter, MadeByNameOnlyWhenTheNameExists) {
    for (const char* name : {"CIRandomGenerator", "CIColorMatrix", "CISoftLightBlendMode", "CIGaussianBlur",
                             "CIUnsharpMask", "CIColorControls"}) {
        auto filter = Filter::make(name);
        // ASSERT rather than EXPECT, because the next line dereferences the filter; a null one
        // ends the test here.
        ASSERT_TRUE(filter) << name;
        EXPECT_EQ(filter->name(), name);
    }
    EXPECT_FALSE(Filter::make("CIBoxBlur"));
    EXPECT_FALSE(Filter::make(""));
    EXPECT_FALSE(Filter::make("cigaussianblur"));
}

// The constants must equal the literal texts, since these tests use the two interchangeably to
// reach the same input.
TEST(Filter, KeysAreThePlatformsTexts) {
    EXPECT_EQ(kCIInputImageKey, "inputImage");
    EXPECT_EQ(kCIInputBackgroundImageKey, "inputBackgroundImage");
    EXPECT_EQ(kCIInputRadiusKey, "inputRadius");
    EXPECT_EQ(kCIInputIntensityKey, "inputIntensity");
    EXPECT_EQ(kCIInputSaturationKey, "inputSaturation");
    EXPECT_EQ(kCIInputBrightnessKey, "inputBrightness");
    EXPECT_EQ(kCIInputContrastKey, "inputContrast");
    // Comparing vectors makes the order of the keys count, not just which ones exist.
    EXPECT_EQ(Filter::make("CIColorControls")->inputKeys(),
              (std::vector<std::string>{"inputImage", "inputSaturation", "inputBrightness", "inputContrast"}));
}

TEST(Filter, ValuesByKeyAndBackToDefaults) {
    auto f = Filter::make("CIColorControls");
    EXPECT_EQ(std::get<double>(*f->value("inputSaturation")), 1);
    EXPECT_EQ(std::get<double>(*f->value("inputBrightness")), 0);
    EXPECT_EQ(std::get<double>(*f->value("inputContrast")), 1);
    // The image input has no default, so there is nothing to return until one is set.
    EXPECT_FALSE(f->value(kCIInputImageKey));

    f->setValue("inputSaturation", 0.3);
    f->setValue(kCIInputBrightnessKey, 0); // an integer is a number
    f->setValue(kCIInputContrastKey, 1.7);
    // Exact equality is deliberate: 0.3 and 1.7 would both change if they passed through a float,
    // so the filter has to keep numbers as doubles.
    EXPECT_EQ(std::get<double>(*f->value("inputSaturation")), 0.3);
    EXPECT_EQ(std::get<double>(*f->value("inputContrast")), 1.7);
    f->setDefaults();
    EXPECT_EQ(std::get<double>(*f->value("inputSaturation")), 1);
    EXPECT_EQ(std::get<double>(*f->value("inputContrast")), 1);

    // Inputs given to make() replace only the named ones; inputAVector still holds its default,
    // which passes alpha through.
    auto matrix = Filter::make("CIColorMatrix", {{"inputBVector", Vector{0, 0, 0.8, 0}}});
    EXPECT_EQ(std::get<Vector>(*matrix->value("inputBVector")), (Vector{0, 0, 0.8, 0}));
    EXPECT_EQ(std::get<Vector>(*matrix->value("inputAVector")), (Vector{0, 0, 0, 1}));
}

TEST(Filter, UnknownKeysAndWrongKindsAreRefusedClearly) {
    auto f = Filter::make("CIGaussianBlur");
    // Keys are checked per filter: inputIntensity is accepted by CIUnsharpMask but is not an input
    // of the blur.
    EXPECT_THROW(f->setValue("inputIntensity", 1.0), std::invalid_argument);
    EXPECT_THROW(f->setValue(kCIInputRadiusKey, Vector{1, 2, 3, 4}), std::invalid_argument);
    EXPECT_THROW(f->setValue(kCIInputImageKey, 2.0), std::invalid_argument);
    // A refused value must leave the old one in place, here the default radius of 10.
    EXPECT_EQ(std::get<double>(*f->value(kCIInputRadiusKey)), 10);
}

TEST(Filter, NoOutputWithoutItsImages) {
    auto image = Image::withPixels(testimages::pattern(2, 2));
    for (const char* name : {"CIColorMatrix", "CIGaussianBlur", "CIUnsharpMask", "CIColorControls"}) {
        auto f = Filter::make(name);
        EXPECT_FALSE(f->outputImage()) << name;
        f->setValue(kCIInputImageKey, image);
        EXPECT_TRUE(f->outputImage()) << name;
        // A null image pointer is accepted, unlike a value of the wrong kind, and takes the filter
        // back to having no output.
        f->setValue(kCIInputImageKey, std::shared_ptr<const Image>());
        EXPECT_FALSE(f->outputImage()) << name;
    }
    auto blend = Filter::make("CISoftLightBlendMode");
    blend->setValue(kCIInputImageKey, image);
    // One of the two images is not enough for a blend.
    EXPECT_FALSE(blend->outputImage());
    blend->setValue(kCIInputBackgroundImageKey, image);
    EXPECT_TRUE(blend->outputImage());
    EXPECT_TRUE(Filter::make("CIRandomGenerator")->outputImage());
}

TEST(Filter, AnUnavailableFilterCannotBeMadeWhileTheHookLives) {
    {
        Filter::Unavailable outer("CIGaussianBlur");
        {
            Filter::Unavailable inner("CIGaussianBlur");
            EXPECT_FALSE(Filter::make("CIGaussianBlur"));
        }
        // The end of the inner hook must not lift the outer one's block on the same name, so a
        // plain flag cleared by each destructor would fail here.
        EXPECT_FALSE(Filter::make("CIGaussianBlur"));
        EXPECT_TRUE(Filter::make("CIUnsharpMask"));
    }
    EXPECT_TRUE(Filter::make("CIGaussianBlur"));
}
