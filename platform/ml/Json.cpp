/*
 * Reads JSON text by recursive descent in a single pass. Json::parse makes a Parser over the text,
 * whose document() parses one value and then insists that only white space is left. The parsing
 * methods share position_, the index of the next unread character, and leave it just past what
 * they took. Problems go through fail(), which throws, so a caller gets a whole tree or none.
 */
#include "platform/ml/Json.h"

#include <cstdlib>
#include <stdexcept>

namespace ml {

class Json::Parser {
public:
    // Keeps a view and no copy, so the text must outlive the parser.
    explicit Parser(std::string_view text) : text_(text) {}

    Json document() {
        Json value = parseValue(0);
        skipSpace();
        if (position_ != text_.size())
            fail("unexpected text after the value");
        return value;
    }

private:
    // Bounds the recursion of parseValue, and so the stack used by a long run of '['. The
    // outermost value has depth 0, so a value 64 levels below it is still read and one at 65 is
    // refused.
    static constexpr int maximumDepth = 64;

    [[noreturn]] void fail(const std::string& message) const {
        int line = 1;
        for (size_t i = 0; i < position_ && i < text_.size(); ++i)
            line += text_[i] == '\n';
        throw std::invalid_argument("line " + std::to_string(line) + ": " + message);
    }

    void skipSpace() {
        while (position_ < text_.size() && (text_[position_] == ' ' || text_[position_] == '\t' ||
                                            text_[position_] == '\n' || text_[position_] == '\r'))
            ++position_;
    }

    bool consume(char c) {
        skipSpace();
        if (position_ < text_.size() && text_[position_] == c) {
            ++position_;
            return true;
        }
        return false;
    }

    void expect(char c) {
        if (!consume(c))
            fail(std::string("expected '") + c + "'");
    }

    bool consumeWord(std::string_view word) {
        // Looks only at the word's own letters: for "truex" it takes "true", and the caller then
        // fails on the x.
        if (text_.substr(position_, word.size()) != word)
            return false;
        position_ += word.size();
        return true;
    }

    Json parseValue(int depth) {
        if (depth > maximumDepth)
            fail("nested too deeply");
        skipSpace();
        if (position_ >= text_.size())
            fail("expected a value");
        Json json;
        const char c = text_[position_];
        if (c == '{') {
            ++position_;
            Object object;
            if (!consume('}')) {
                // A do loop, since a comma must be followed by another member: {"a":1,} fails in
                // parseString at the brace.
                do {
                    skipSpace();
                    std::string key = parseString();
                    expect(':');
                    // A repeated key overwrites the earlier value.
                    object[std::move(key)] = parseValue(depth + 1);
                } while (consume(','));
                expect('}');
            }
            json.value_ = std::move(object);
        } else if (c == '[') {
            ++position_;
            Array array;
            if (!consume(']')) {
                do {
                    array.push_back(parseValue(depth + 1));
                } while (consume(','));
                expect(']');
            }
            json.value_ = std::move(array);
        } else if (c == '"') {
            json.value_ = parseString();
        } else if (consumeWord("true")) {
            json.value_ = true;
        } else if (consumeWord("false")) {
            json.value_ = false;
        } else if (consumeWord("null")) {
        } else {
            json.value_ = parseNumber();
        }
        return json;
    }

    std::string parseString() {
        if (position_ >= text_.size() || text_[position_] != '"')
            fail("expected a string");
        ++position_;
        std::string result;
        while (position_ < text_.size() && text_[position_] != '"') {
            char c = text_[position_++];
            if (c == '\\') {
                // Text that ends right after a backslash leaves the loop and is reported below as
                // unterminated.
                if (position_ >= text_.size())
                    break;
                const char escaped = text_[position_++];
                switch (escaped) {
                case 'n': c = '\n'; break;
                case 't': c = '\t'; break;
                case 'r': c = '\r'; break;
                case 'b': c = '\b'; break;
                case 'f': c = '\f'; break;
                case 'u': fail("\\u escapes are not supported in model descriptions");
                default: c = escaped; // '"', '\\', '/'
                }
            }
            result += c;
        }
        if (position_ >= text_.size())
            fail("unterminated string");
        ++position_;
        return result;
    }

    double parseNumber() {
        const size_t start = position_;
        while (position_ < text_.size() && std::string_view("+-0123456789.eE").find(text_[position_]) !=
                                               std::string_view::npos)
            ++position_;
        // strtod needs a terminated string, which a view into the text is not. The end check then
        // refuses runs that are only partly a number, such as 1-2, where strtod stops after the 1.
        const std::string digits(text_.substr(start, position_ - start));
        char* end = nullptr;
        const double value = digits.empty() ? 0 : std::strtod(digits.c_str(), &end);
        if (digits.empty() || end != digits.c_str() + digits.size()) {
            position_ = start;
            fail("expected a value");
        }
        return value;
    }

    std::string_view text_;
    size_t position_ = 0;
};

Json Json::parse(std::string_view text) { return Parser(text).document(); }

const Json& Json::operator[](std::string_view key) const {
    // A missing key gives this shared null instead of an error, so lookups can be chained:
    // json["a"]["b"] is null when "a" is absent or is no object.
    static const Json null;
    if (!isObject())
        return null;
    const auto& members = object();
    const auto found = members.find(key);
    return found == members.end() ? null : found->second;
}

} // namespace ml
