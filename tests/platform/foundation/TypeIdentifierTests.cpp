/*
 * Checks which type a file name extension maps to, whether that type counts as image, movie or
 * audio, and one lookup back from type to extension.
 */
#include "platform/foundation/TypeIdentifier.h"

#include <gtest/gtest.h>

using foundation::TypeIdentifier;

TEST(TypeIdentifierTest, CommonExtensionsConformToImageMovieOrAudio) {
    // A row sets at most one of the three flags. The pdf row sets none: a known type need not be a
    // medium. "jpg" and "JPEG" share an identifier, so letter case must not matter.
    struct Case {
        const char* extension;
        const char* identifier;
        bool image, movie, audio;
    } cases[] = {
        {"jpg", "public.jpeg", true, false, false},
        {"JPEG", "public.jpeg", true, false, false},
        {"png", "public.png", true, false, false},
        {"heic", "public.heic", true, false, false},
        {"dng", "com.adobe.raw-image", true, false, false},
        {"webp", "org.webmproject.webp", true, false, false},
        {"mov", "com.apple.quicktime-movie", false, true, false},
        {"mp4", "public.mpeg-4", false, true, false},
        {"m4v", "com.apple.m4v-video", false, true, false},
        {"3gp", "public.3gpp", false, true, false},
        {"m4a", "com.apple.m4a-audio", false, false, true},
        {"mp3", "public.mp3", false, false, true},
        {"wav", "com.microsoft.waveform-audio", false, false, true},
        {"pdf", "com.adobe.pdf", false, false, false},
    };
    for (const auto& c : cases) {
        auto type = TypeIdentifier::preferredForFilenameExtension(c.extension);
        // Stops the test here, since the lines below dereference the result.
        ASSERT_TRUE(type) << c.extension;
        EXPECT_EQ(type->identifier(), c.identifier);
        EXPECT_EQ(type->conformsTo(TypeIdentifier::image()), c.image) << c.extension;
        EXPECT_EQ(type->conformsTo(TypeIdentifier::movie()), c.movie) << c.extension;
        EXPECT_EQ(type->conformsTo(TypeIdentifier::audio()), c.audio) << c.extension;
    }
    EXPECT_FALSE(TypeIdentifier::preferredForFilenameExtension(""));
    EXPECT_FALSE(TypeIdentifier::preferredForFilenameExtension("xyz123"));
    // The way back gives "jpeg" even though "jpg" leads to the same type, so a round trip may
    // change the extension.
    EXPECT_EQ(TypeIdentifier("public.jpeg").preferredFilenameExtension(), "jpeg");
}
