/*
 * Checks how address text is split into its parts, which text is refused, and how file paths are
 * turned into URLs and back. Accessors return decoded text, while absoluteString keeps the percent
 * escapes.
 */
#include "platform/foundation/URL.h"

#include <gtest/gtest.h>

using foundation::URL;

TEST(URLTest, ParsesTheAddressesTheProgramOpens) {
    auto web = URL::parse("https://user@example.com:8080/docs/privacy_en.html?lang=en#top");
    ASSERT_TRUE(web);
    EXPECT_EQ(web->scheme(), "https");
    EXPECT_EQ(web->host(), "example.com");
    EXPECT_EQ(web->port(), 8080);
    EXPECT_EQ(web->path(), "/docs/privacy_en.html");
    EXPECT_EQ(web->query(), "lang=en");
    EXPECT_EQ(web->fragment(), "top");
    EXPECT_EQ(web->lastPathComponent(), "privacy_en.html");
    EXPECT_EQ(web->pathExtension(), "html");
    EXPECT_FALSE(web->isFileURL());

    // The first slash after the host ends the authority, so the later "@" belongs to the path and
    // marks no user.
    auto line = URL::parse("line://ti/p/@example");
    ASSERT_TRUE(line);
    EXPECT_EQ(line->host(), "ti");
    EXPECT_EQ(line->path(), "/p/@example");

    // Without "//" there is no host, and all that follows the colon is the path.
    auto mail = URL::parse("mailto:support@example.com");
    ASSERT_TRUE(mail);
    EXPECT_EQ(mail->scheme(), "mailto");
    EXPECT_EQ(mail->path(), "support@example.com");
    EXPECT_EQ(URL::parse("https://example.com/a%20b.png")->lastPathComponent(), "a b.png");
    EXPECT_EQ(URL::parse("https://[::1]:80/")->host(), "::1");
}

TEST(URLTest, InvalidTextGivesNoURL) {
    // Among these, "%zz" has no hex digits, "%4" is cut short, and the last has nothing before its
    // colon.
    for (const char* text :
         {"", "https://exa mple.com", "https://example.com/%zz", "https://example.com/%4", "http://example.com:80a/",
          "https://example.com/\xc3\xa9", "a<b", "x#y#z", "https://example.com/{id}", ":no-scheme"})
        EXPECT_FALSE(URL::parse(text)) << text;
    EXPECT_TRUE(URL::parse("relative/path.png")) << "a relative reference is a URL";
}

TEST(URLTest, FileURLsEncodeTheirPathAndKnowFolders) {
    // The "#" must become %23, or parsing the text again would take "1.JPG" for a fragment.
    auto file = URL::fileURL("/tmp/my photos/a#1.JPG", false);
    EXPECT_EQ(file.absoluteString(), "file:///tmp/my%20photos/a%231.JPG");
    EXPECT_TRUE(file.isFileURL());
    EXPECT_EQ(file.filePath(), "/tmp/my photos/a#1.JPG");
    EXPECT_EQ(file.pathExtension(), "JPG");
    EXPECT_EQ(URL::parse(file.absoluteString()), file);

    auto folder = URL::fileURL("/tmp/", true);
    EXPECT_EQ(folder.absoluteString(), "file:///tmp/");
    EXPECT_TRUE(folder.hasDirectoryPath());
    EXPECT_EQ(folder.lastPathComponent(), "tmp");
    EXPECT_EQ(folder.appendingPathComponent("b.mov").absoluteString(), "file:///tmp/b.mov");
    // Deleting the component leaves the trailing slash, which equality with the folder needs.
    EXPECT_EQ(folder.appendingPathComponent("b.mov").deletingLastPathComponent(), folder);
    EXPECT_EQ(URL::fileURL("/", true).lastPathComponent(), "/");
}

TEST(URLTest, PathExtensionIsTheTextAfterTheLastDotOfTheLastComponent) {
    // A dot counts only inside the last component and not as its first character. A trailing slash
    // is skipped, so "/a/b.png/" still gives "png".
    struct Case {
        const char* path;
        const char* extension;
    } cases[] = {{"/a/b.tar.gz", "gz"}, {"/a/b", ""},         {"/a/b.", ""}, {"/a/.profile", ""},
                 {"/a.d/b", ""},        {"/a/b.png/", "png"}, {"/", ""}};
    for (const auto& c : cases)
        EXPECT_EQ(URL::fileURL(c.path, false).pathExtension(), c.extension) << c.path;
}
