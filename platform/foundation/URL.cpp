/*
 * Splits URL text into its components, builds file URLs from paths and derives new URLs by
 * changing the path. The components are kept in their escaped form; host(), path(), query() and
 * fragment() decode on the way out, and encodePath() escapes on the way in. string_ holds the
 * whole text: parse() stores its input there unchanged, while code that sets components itself
 * must call rebuild() afterwards.
 */
#include "platform/foundation/URL.h"

#include <cctype>
#include <charconv>

namespace foundation {

namespace {

bool isUnreserved(unsigned char c) { return std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~'; }
bool isSubDelimiter(unsigned char c) {
    return std::string_view("!$&'()*+,;=").find(static_cast<char>(c)) != std::string_view::npos;
}
// '/' is included because paths are checked and encoded whole, not segment by segment.
bool isPathCharacter(unsigned char c) {
    return isUnreserved(c) || isSubDelimiter(c) || c == ':' || c == '@' || c == '/';
}
bool isHex(unsigned char c) { return std::isxdigit(c) != 0; }

// Every character is one a URL may hold in that component, and every '%' starts an escape.
bool isValid(std::string_view text, bool (*allowed)(unsigned char)) {
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '%') {
            if (i + 2 >= text.size() || !isHex(text[i + 1]) || !isHex(text[i + 2]))
                return false;
            // Skips the two hex digits; the loop's own step moves past the '%'.
            i += 2;
        } else if (!allowed(c)) {
            return false;
        }
    }
    return true;
}

bool isQueryCharacter(unsigned char c) { return isPathCharacter(c) || c == '?'; }
bool isAuthorityCharacter(unsigned char c) {
    return isUnreserved(c) || isSubDelimiter(c) || c == ':' || c == '@' || c == '[' || c == ']';
}

// Turns each escape into one byte, so "%20" becomes a space and a multi-byte UTF-8 character comes
// together from several escapes. A '%' without two hex digits after it is copied as it stands, and
// '+' stays '+'.
std::string decode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && isHex(text[i + 1]) && isHex(text[i + 2])) {
            int value = 0;
            std::from_chars(text.data() + i + 1, text.data() + i + 3, value, 16);
            out += static_cast<char>(value);
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Expects unescaped text: a '%' is itself escaped, so "50%.jpg" becomes "50%25.jpg", and text
// already escaped would be escaped twice. '?' and '#' are escaped too, so a file name holding them
// cannot start a query or a fragment.
std::string encodePath(std::string_view text) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (isPathCharacter(c)) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += digits[c >> 4];
            out += digits[c & 15];
        }
    }
    return out;
}

} // namespace

std::optional<URL> URL::parse(std::string_view text) {
    if (text.empty())
        return std::nullopt;
    URL url;
    std::string_view rest = text;

    // Scheme: a letter, then letters, digits, '+', '-' or '.', up to the first ':'.
    if (std::isalpha(static_cast<unsigned char>(rest[0]))) {
        size_t i = 1;
        while (i < rest.size()
               && (std::isalnum(static_cast<unsigned char>(rest[i])) || rest[i] == '+' || rest[i] == '-'
                   || rest[i] == '.'))
            ++i;
        // Without a ':' right after these characters there is no scheme and nothing is consumed:
        // "photos/a.jpg" stops at the '/' and stays a relative path.
        if (i < rest.size() && rest[i] == ':') {
            url.scheme_ = std::string(rest.substr(0, i));
            rest.remove_prefix(i + 1);
        }
    }

    // The fragment is cut off first, then the query, then the authority. A '?' after the '#' thus
    // belongs to the fragment, and a '/' inside the query cannot be taken for the end of the
    // authority.
    if (auto hash = rest.find('#'); hash != std::string_view::npos) {
        std::string_view fragment = rest.substr(hash + 1);
        if (!isValid(fragment, isQueryCharacter))
            return std::nullopt;
        url.fragment_ = std::string(fragment);
        rest = rest.substr(0, hash);
    }
    if (auto question = rest.find('?'); question != std::string_view::npos) {
        std::string_view query = rest.substr(question + 1);
        if (!isValid(query, isQueryCharacter))
            return std::nullopt;
        url.query_ = std::string(query);
        rest = rest.substr(0, question);
    }
    if (rest.starts_with("//")) {
        rest.remove_prefix(2);
        const size_t slash = rest.find('/');
        std::string_view authority = rest.substr(0, slash);
        if (!isValid(authority, isAuthorityCharacter))
            return std::nullopt;
        // The port, when there is one, is digits only.
        std::string_view hostPort = authority.substr(
            authority.rfind('@') == std::string_view::npos ? 0 : authority.rfind('@') + 1);
        // In "[::1]" the last ':' has a ']' after it and belongs to the address; in "[::1]:80" it
        // starts the port. An empty port, as in "host:", passes here, and port() then reports
        // none.
        const size_t colon = hostPort.rfind(':');
        if (colon != std::string_view::npos && hostPort.find(']', colon) == std::string_view::npos) {
            for (char c : hostPort.substr(colon + 1))
                if (!std::isdigit(static_cast<unsigned char>(c)))
                    return std::nullopt;
        }
        url.hasAuthority_ = true;
        url.authority_ = std::string(authority);
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
    }
    if (!isValid(rest, isPathCharacter))
        return std::nullopt;
    // In a relative reference the first segment may not hold a ':' (it would read as a scheme).
    if (url.scheme_.empty() && !url.hasAuthority_ && rest.substr(0, rest.find('/')).find(':') != std::string_view::npos)
        return std::nullopt;
    url.path_ = std::string(rest);
    url.string_ = std::string(text);
    return url;
}

// Asks the file system whether the path is a directory; a path that does not exist counts as a
// file and gets no trailing '/'.
URL URL::fileURL(const std::filesystem::path& path) {
    std::error_code error;
    return fileURL(path, std::filesystem::is_directory(path, error));
}

URL URL::fileURL(const std::filesystem::path& path, bool isDirectory) {
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(path, error);
    if (error)
        absolute = path;
    URL url;
    url.scheme_ = "file";
    url.hasAuthority_ = true;
    url.path_ = encodePath(absolute.string());
    if (isDirectory && (url.path_.empty() || url.path_.back() != '/'))
        url.path_ += '/';
    url.rebuild();
    return url;
}

// Puts the text together from the components. An empty query or fragment that is present keeps its
// '?' or '#', since the test is on the optional and not on its text.
void URL::rebuild() {
    string_.clear();
    if (!scheme_.empty())
        string_ += scheme_ + ":";
    if (hasAuthority_)
        string_ += "//" + authority_;
    string_ += path_;
    if (query_)
        string_ += "?" + *query_;
    if (fragment_)
        string_ += "#" + *fragment_;
}

// Strips the user part first, as it may hold a ':' of its own, then the port, then the brackets:
// "user@[::1]:80" gives "::1". Decoding comes last, so an escaped ':' or '@' is not taken for a
// separator.
std::string URL::host() const {
    std::string_view hostPort = authority_;
    if (auto at = hostPort.rfind('@'); at != std::string_view::npos)
        hostPort.remove_prefix(at + 1);
    const size_t colon = hostPort.rfind(':');
    if (colon != std::string_view::npos && hostPort.find(']', colon) == std::string_view::npos)
        hostPort = hostPort.substr(0, colon);
    if (hostPort.size() >= 2 && hostPort.front() == '[' && hostPort.back() == ']')
        hostPort = hostPort.substr(1, hostPort.size() - 2);
    return decode(hostPort);
}

// Gives nothing when the port is missing, empty or too large for an int.
std::optional<int> URL::port() const {
    std::string_view hostPort = authority_;
    if (auto at = hostPort.rfind('@'); at != std::string_view::npos)
        hostPort.remove_prefix(at + 1);
    const size_t colon = hostPort.rfind(':');
    if (colon == std::string_view::npos || hostPort.find(']', colon) != std::string_view::npos
        || colon + 1 == hostPort.size())
        return std::nullopt;
    int port = 0;
    auto digits = hostPort.substr(colon + 1);
    if (std::from_chars(digits.data(), digits.data() + digits.size(), port).ec != std::errc())
        return std::nullopt;
    return port;
}

std::string URL::path() const {
    std::string decoded = decode(path_);
    // Trailing slashes go, so a directory's path reads like a file's, but the root stays "/".
    while (decoded.size() > 1 && decoded.back() == '/')
        decoded.pop_back();
    return decoded;
}

std::string URL::query() const { return query_ ? decode(*query_) : std::string(); }
std::string URL::fragment() const { return fragment_ ? decode(*fragment_) : std::string(); }

bool URL::isFileURL() const {
    std::string lower = scheme_;
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower == "file";
}

std::string URL::lastPathComponent() const {
    const std::string full = path();
    if (full.empty() || full == "/")
        return full;
    const size_t slash = full.rfind('/');
    return slash == std::string::npos ? full : full.substr(slash + 1);
}

// A dot at the start or the end of the name makes no extension: ".profile" and "name." give an
// empty string, "a.tar.gz" gives "gz".
std::string URL::pathExtension() const {
    const std::string name = lastPathComponent();
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == name.size() || name == "/")
        return {};
    return name.substr(dot + 1);
}

URL URL::appendingPathComponent(std::string_view component, bool isDirectory) const {
    URL url = *this;
    if (url.path_.empty() || url.path_.back() != '/')
        url.path_ += '/';
    // Leading slashes are dropped because the path already ends with one by now.
    while (component.starts_with('/'))
        component.remove_prefix(1);
    url.path_ += encodePath(component);
    if (isDirectory && url.path_.back() != '/')
        url.path_ += '/';
    url.rebuild();
    return url;
}

// Keeps the '/' before the removed component: "/a/b/" becomes "/a/", "/a" becomes "/", and the
// root stays as it is. A relative path of one component becomes empty.
URL URL::deletingLastPathComponent() const {
    URL url = *this;
    std::string_view path = url.path_;
    while (path.size() > 1 && path.back() == '/')
        path.remove_suffix(1);
    const size_t slash = path.rfind('/');
    // The view points into url.path_, so the remaining part is copied into a new string before the
    // assignment replaces the path.
    url.path_ = slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
    url.rebuild();
    return url;
}

} // namespace foundation
