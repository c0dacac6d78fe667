/*
 * Fills a temporary folder with empty files and checks which of them mediaFileURLs returns for
 * each media kind. As the files have no content, the kind can come only from the name.
 */
#include "screens/FileManager+MediaFiles.h"
#include "support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <fstream>

namespace velmira {

using foundation::FileManager;
using foundation::URL;

namespace {

// Calling value() throws when there is no list, so a failed listing cannot pass for an empty one.
std::vector<std::string> names(const std::optional<std::vector<URL>>& urls) {
    std::vector<std::string> result;
    for (const auto& url : urls.value())
        result.push_back(url.lastPathComponent());
    return result;
}

TEST(MediaFileURLsTest, KeepsOnlyTheRequestedKindInListingOrder) {
    testsupport::TemporaryHome home;
    const auto folder = home.path() / "media";
    std::filesystem::create_directories(folder);
    for (const char* name : {"a.png", "b.mov", "c.m4a", "d.MP4", "e", "f.xyz", "g.txt", ".h.jpg"})
        std::ofstream(folder / name) << "";
    const auto url = URL::fileURL(folder);
    auto& files = FileManager::defaultManager();

    EXPECT_EQ(names(mediaFileURLs(files, url, VLMediaType::video)), (std::vector<std::string>{"b.mov", "d.MP4"}));
    // The hidden file counts too, and comes first because a dot sorts before the letters.
    EXPECT_EQ(names(mediaFileURLs(files, url, VLMediaType::image)), (std::vector<std::string>{".h.jpg", "a.png"}));
    EXPECT_EQ(names(mediaFileURLs(files, url, VLMediaType::audio)), (std::vector<std::string>{"c.m4a"}));
    EXPECT_EQ(names(mediaFileURLs(files, url, VLMediaType::unknown)),
              (std::vector<std::string>{"e", "f.xyz", "g.txt"}));

    std::filesystem::create_directories(home.path() / "empty");
    // An empty folder gives a list with nothing in it, while a missing folder gives no list at
    // all.
    auto none = mediaFileURLs(files, URL::fileURL(home.path() / "empty"), VLMediaType::video);
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->empty());
    EXPECT_FALSE(mediaFileURLs(files, URL::fileURL(home.path() / "missing"), VLMediaType::video));
}

} // namespace

} // namespace velmira
