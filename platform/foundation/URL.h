#pragma once
// A URL: a web address ("https://example.com/privacy.html"), a link in an application's own
// scheme ("line://ti/p/@example"), a mail address ("mailto:someone@example.com") or a file
// ("file:///home/me/Pictures/a.png"). parse() follows RFC 3986: a text with a space, a character
// outside ASCII, a stray '%' or another character a URL may not hold gives no URL; a text
// without a scheme is a relative reference. Components come back percent-decoded.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace foundation {

class URL {
public:
    [[nodiscard]] static std::optional<URL> parse(std::string_view text);
    // A file URL for PATH (made absolute); a folder's URL ends in '/'. Without ISDIRECTORY the
    // file system is asked whether PATH is a folder.
    static URL fileURL(const std::filesystem::path& path);
    static URL fileURL(const std::filesystem::path& path, bool isDirectory);

    const std::string& absoluteString() const { return string_; }
    const std::string& scheme() const { return scheme_; }
    std::string host() const;
    [[nodiscard]] std::optional<int> port() const;
    // The decoded path without a trailing '/' (except for the root itself): "/b" for
    // "https://a.example/b/".
    std::string path() const;
    std::string query() const;
    std::string fragment() const;

    bool isFileURL() const;
    bool hasDirectoryPath() const { return !path_.empty() && path_.back() == '/'; }
    // The file-system path of a file URL.
    std::filesystem::path filePath() const { return path(); }

    // The path's last component: "b.png" for ".../a/b.png", "a" for ".../a/", "/" for the root.
    std::string lastPathComponent() const;
    // The text after the last component's last dot: "png" for "b.tar.png"; nothing for "b",
    // "b." or a hidden name such as ".profile".
    std::string pathExtension() const;
    URL appendingPathComponent(std::string_view component, bool isDirectory = false) const;
    URL deletingLastPathComponent() const;

    friend bool operator==(const URL& a, const URL& b) { return a.string_ == b.string_; }

private:
    URL() = default;
    void rebuild();

    std::string string_;
    std::string scheme_;
    bool hasAuthority_ = false;
    std::string authority_; // still percent-encoded, as are the three below
    std::string path_;
    std::optional<std::string> query_;
    std::optional<std::string> fragment_;
};

} // namespace foundation
