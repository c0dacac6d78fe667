/*
 * Turns JSON text into Json values and writes them back as text. Reading is a recursive descent in
 * which one cursor moves forward over the text; the first fault fixes the message, and an empty
 * result then travels up through the callers. Writing walks the value recursively and appends to a
 * single string. The member listing only looks for where each top-level key and value ends, lets
 * the parser decode the keys, and falls back on a full parse to word its error.
 */
#include "platform/foundation/Json.h"

#include <charconv>
#include <cmath>

namespace foundation {

namespace {

// One Parser serves one text: the cursor is not rewound, and the text is a view that must outlive
// the parser. A parse method that fails may leave the cursor inside a value, so its caller has to
// give up rather than try another form.
class Parser {
public:
    explicit Parser(std::string_view text) : text_(text) {}

    std::optional<Json> document(std::string* error) {
        skipSpace();
        auto value = parseValue(0);
        if (value) {
            // A value followed by anything but whitespace is refused: "1 2" fails at column 3
            // although the 1 was read.
            skipSpace();
            if (position_ != text_.size())
                value = fault("unexpected text after the value");
        }
        if (!value && error)
            *error = error_;
        return value;
    }

private:
    std::optional<Json> fault(const std::string& message) {
        if (error_.empty()) {
            size_t line = 1, column = 1;
            for (size_t i = 0; i < position_ && i < text_.size(); ++i) {
                if (text_[i] == '\n') {
                    ++line;
                    column = 1;
                } else {
                    ++column;
                }
            }
            error_ = "line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + message;
        }
        return std::nullopt;
    }

    void skipSpace() {
        while (position_ < text_.size()
               && (text_[position_] == ' ' || text_[position_] == '\t' || text_[position_] == '\n'
                   || text_[position_] == '\r'))
            ++position_;
    }

    // Moves the cursor only on a full match. Near the end of the text substr returns fewer
    // characters and the comparison fails; it would throw if position_ could pass the size, so
    // every advance must keep it within the text.
    bool consume(std::string_view word) {
        if (text_.substr(position_, word.size()) != word)
            return false;
        position_ += word.size();
        return true;
    }

    // Expects the cursor on the value itself, with whitespace already skipped. DEPTH is 0 for the
    // outermost value and grows by one per list or object; 256 is still accepted and 257 refused,
    // which bounds the recursion and so the stack.
    std::optional<Json> parseValue(int depth) {
        if (depth > 256)
            return fault("nested too deeply");
        if (position_ >= text_.size())
            return fault("unexpected end of text");
        const char c = text_[position_];
        if (c == '{')
            return parseObject(depth);
        if (c == '[')
            return parseArray(depth);
        if (c == '"') {
            std::string value;
            if (!parseString(value))
                return std::nullopt;
            return Json(std::move(value));
        }
        // Where the word ends is not checked here: "trueish" gives true, and the leftover "ish" is
        // then refused by the caller, which wants a comma, a closing bracket or the end of the
        // text.
        if (consume("true"))
            return Json(true);
        if (consume("false"))
            return Json(false);
        if (consume("null"))
            return Json(nullptr);
        if (c == '-' || (c >= '0' && c <= '9'))
            return parseNumber();
        return fault(std::string("unexpected character '") + c + "'");
    }

    std::optional<Json> parseObject(int depth) {
        ++position_; // '{'
        Json::Object object;
        skipSpace();
        if (consume("}"))
            return Json(std::move(object));
        // A second round starts only after a comma, so a member name must follow: {"a":1,} fails
        // at the '}'.
        for (;;) {
            skipSpace();
            if (position_ >= text_.size() || text_[position_] != '"')
                return fault("expected a member name in quotes");
            std::string key;
            if (!parseString(key))
                return std::nullopt;
            skipSpace();
            if (!consume(":"))
                return fault("expected ':'");
            skipSpace();
            auto value = parseValue(depth + 1);
            if (!value)
                return std::nullopt;
            // A repeated key keeps its last value: {"a":1,"a":2} holds 2.
            object.insert_or_assign(std::move(key), std::move(*value));
            skipSpace();
            if (consume("}"))
                return Json(std::move(object));
            if (!consume(","))
                return fault("expected ',' or '}'");
        }
    }

    std::optional<Json> parseArray(int depth) {
        ++position_; // '['
        Json::Array array;
        skipSpace();
        if (consume("]"))
            return Json(std::move(array));
        for (;;) {
            skipSpace();
            // After a comma this meets the ']' of "[1,]" and refuses it as an unexpected
            // character, so a trailing comma is a fault in lists too.
            auto value = parseValue(depth + 1);
            if (!value)
                return std::nullopt;
            array.push_back(std::move(*value));
            skipSpace();
            if (consume("]"))
                return Json(std::move(array));
            if (!consume(","))
                return fault("expected ',' or ']'");
        }
    }

    // Checks the number's form by hand and only then converts the span, because from_chars alone
    // is more lenient than JSON and would take "01" or "1.".
    std::optional<Json> parseNumber() {
        const size_t start = position_;
        bool integral = true;
        if (text_[position_] == '-')
            ++position_;
        auto digits = [&] {
            const size_t from = position_;
            while (position_ < text_.size() && text_[position_] >= '0' && text_[position_] <= '9')
                ++position_;
            return position_ - from;
        };
        const size_t firstDigit = position_;
        const size_t intDigits = digits();
        if (intDigits == 0)
            return fault("expected a digit");
        // Looks at the first digit after any sign, so "-01" is refused like "01", while "0" and
        // "-0.5" pass.
        if (intDigits > 1 && text_[firstDigit] == '0')
            return fault("a number may not start with 0");
        if (position_ < text_.size() && text_[position_] == '.') {
            integral = false;
            ++position_;
            if (digits() == 0)
                return fault("expected a digit after '.'");
        }
        if (position_ < text_.size() && (text_[position_] == 'e' || text_[position_] == 'E')) {
            integral = false;
            ++position_;
            if (position_ < text_.size() && (text_[position_] == '+' || text_[position_] == '-'))
                ++position_;
            if (digits() == 0)
                return fault("expected a digit in the exponent");
        }
        const char* first = text_.data() + start;
        const char* last = text_.data() + position_;
        if (integral) {
            std::int64_t value = 0;
            // An integer too large for 64 bits fails here and is read as a double below:
            // 9223372036854775807 stays an integer, 9223372036854775808 does not.
            if (std::from_chars(first, last, value).ec == std::errc())
                return Json(value);
        }
        double value = 0;
        const auto result = std::from_chars(first, last, value);
        if (result.ec == std::errc::result_out_of_range) {
            // Too small to hold is zero; too large is a fault.
            const std::string_view number(first, static_cast<size_t>(last - first));
            // from_chars reports both extremes with the same error code, so the sign of the
            // exponent tells them apart: 1e-400 becomes 0.0, 1e400 is refused.
            if (number.find("e-") != std::string_view::npos || number.find("E-") != std::string_view::npos)
                return Json(0.0);
            return fault("number out of range");
        }
        if (result.ec != std::errc())
            return fault("unreadable number");
        return Json(value);
    }

    // Writes one code point as one to four bytes, the lead byte carrying the highest bits and each
    // later byte six more. U+00E9 gives 0xC0 | 3 and 0x80 | 0x29, that is C3 A9. The caller has
    // already joined or refused surrogates, so none is encoded here.
    static void appendUtf8(std::string& out, std::uint32_t code) {
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (code >> 18));
            out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }

    bool parseHex4(std::uint32_t& code) {
        if (position_ + 4 > text_.size())
            return false;
        const auto result = std::from_chars(text_.data() + position_, text_.data() + position_ + 4, code, 16);
        // from_chars stops quietly at the first character that is no hex digit, so "00g1" would
        // pass as 0 without this check that all four were used.
        if (result.ptr != text_.data() + position_ + 4)
            return false;
        position_ += 4;
        return true;
    }

    // Starts on the opening quote and ends just past the closing one, appending decoded text to
    // OUT. After a failure OUT holds only a part, and the callers drop it. The comma expressions
    // record the message and still return false.
    bool parseString(std::string& out) {
        ++position_; // '"'
        for (;;) {
            if (position_ >= text_.size())
                return fault("unterminated string"), false;
            const char c = text_[position_++];
            if (c == '"')
                return true;
            // The cast matters where char is signed: bytes of multi-byte UTF-8 characters would be
            // negative and be taken for control characters.
            if (static_cast<unsigned char>(c) < 0x20)
                return fault("control character in a string"), false;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (position_ >= text_.size())
                return fault("unterminated string"), false;
            const char escape = text_[position_++];
            switch (escape) {
            case '"': out += '"'; break;
            case '\\': out += '\\'; break;
            case '/': out += '/'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'u': {
                std::uint32_t code = 0;
                if (!parseHex4(code))
                    return fault("expected four hex digits after \\u"), false;
                if (code >= 0xD800 && code < 0xDC00) {
                    std::uint32_t low = 0;
                    if (!consume("\\u") || !parseHex4(low) || low < 0xDC00 || low >= 0xE000)
                        return fault("unpaired surrogate"), false;
                    code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                } else if (code >= 0xDC00 && code < 0xE000) {
                    return fault("unpaired surrogate"), false;
                }
                appendUtf8(out, code);
                break;
            }
            default: return fault(std::string("unknown escape \\") + escape), false;
            }
        }
    }

    std::string_view text_;
    size_t position_ = 0;
    std::string error_;
};

void writeString(std::string& out, const std::string& text) {
    static const char* hex = "0123456789abcdef";
    out += '"';
    for (char c : text) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                out += "\\u00";
                out += hex[(c >> 4) & 15];
                out += hex[c & 15];
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

// The order of the tests matters: doubleValue also answers for integers, so integers must be
// caught first or 3 would be written as 3.0. The conditions test whether a value of that kind is
// present, not whether it is true, so false still enters the boolean branch.
void write(std::string& out, const Json& value, bool pretty, int indent) {
    auto newline = [&](int level) {
        if (pretty) {
            out += '\n';
            out.append(static_cast<size_t>(level) * 2, ' ');
        }
    };
    if (value.isNull()) {
        out += "null";
    } else if (auto b = value.boolValue()) {
        out += *b ? "true" : "false";
    } else if (value.isInteger()) {
        out += std::to_string(*value.integerValue());
    } else if (auto d = value.doubleValue()) {
        if (!std::isfinite(*d)) {
            out += "null";
            return;
        }
        // to_chars writes the shortest text that reads back as the same double, which fits in 32
        // characters, and adds no terminating zero. 2.0 comes out as "2" and is completed to
        // "2.0"; 1e+30 already has its 'e'.
        char buffer[32];
        auto end = std::to_chars(buffer, buffer + sizeof buffer, *d).ptr;
        std::string number(buffer, end);
        // Keep it a floating-point number when read back.
        if (number.find_first_of(".e") == std::string::npos)
            number += ".0";
        out += number;
    } else if (auto s = value.stringValue()) {
        writeString(out, *s);
    } else if (auto array = value.arrayValue()) {
        out += '[';
        for (size_t i = 0; i < array->size(); ++i) {
            if (i)
                out += ',';
            newline(indent + 1);
            write(out, (*array)[i], pretty, indent + 1);
        }
        // An empty list stays "[]" even in pretty form, with no line break between the brackets.
        if (!array->empty())
            newline(indent);
        out += ']';
    } else if (auto object = value.objectValue()) {
        out += '{';
        bool first = true;
        for (const auto& [key, member] : *object) {
            if (!first)
                out += ',';
            first = false;
            newline(indent + 1);
            writeString(out, key);
            out += pretty ? ": " : ":";
            write(out, member, pretty, indent + 1);
        }
        if (!object->empty())
            newline(indent);
        out += '}';
    }
}

// The end of the JSON value that starts at TEXT[POSITION]: a string, a nested list or object
// (brackets matched outside strings), or a bare word or number. Nothing when it does not end.
std::optional<size_t> endOfValue(std::string_view text, size_t position) {
    // Takes the position of the opening quote and returns the one after the closing quote. The
    // character after a backslash is skipped, so an escaped quote does not end the string.
    auto endOfString = [&](size_t at) -> std::optional<size_t> {
        for (++at; at < text.size(); ++at) {
            if (text[at] == '\\')
                ++at;
            else if (text[at] == '"')
                return at + 1;
        }
        return std::nullopt;
    };
    if (position >= text.size())
        return std::nullopt;
    if (text[position] == '"')
        return endOfString(position);
    if (text[position] == '{' || text[position] == '[') {
        // Both kinds of bracket share one count, and strings are jumped over so that brackets
        // inside them do not count. In [{"a":"]"}] the depth goes 1, 2, 1, 0 and the end is offset
        // 11. This finds only the extent; the contents are not checked.
        int depth = 0;
        for (size_t at = position; at < text.size();) {
            const char c = text[at];
            if (c == '"') {
                auto end = endOfString(at);
                if (!end)
                    return std::nullopt;
                at = *end;
                continue;
            }
            depth += c == '{' || c == '[' ? 1 : c == '}' || c == ']' ? -1 : 0;
            ++at;
            if (depth == 0)
                return at;
        }
        return std::nullopt;
    }
    // A bare word runs up to a comma, a closing bracket or whitespace, whatever it contains, so
    // NaN and 1e400 get through. An empty run, as in {"a":,}, counts as no value.
    size_t at = position;
    while (at < text.size() && std::string_view(",}] \t\r\n").find(text[at]) == std::string_view::npos)
        ++at;
    return at == position ? std::nullopt : std::optional<size_t>(at);
}

} // namespace

std::optional<Json> Json::parse(std::string_view text, std::string* error) { return Parser(text).document(error); }

// The returned value texts are views into TEXT, which must outlive them; the keys are copies.
// Unlike the parsed object, the list keeps repeated keys, each with its own value.
std::optional<std::vector<std::pair<std::string, std::string_view>>> Json::memberTexts(std::string_view text,
                                                                                       std::string* error) {
    auto fault = [&]() -> std::optional<std::vector<std::pair<std::string, std::string_view>>> {
        std::string problem;
        // The scan has no messages of its own, so the whole text is parsed again to get one with
        // line and column. That parse can succeed, for example on "[1]", and then the top level is
        // what was wrong.
        if (parse(text, &problem))
            problem = "the top level is not an object";
        else if (problem.empty())
            problem = "not an object";
        if (error)
            *error = problem;
        return std::nullopt;
    };
    std::vector<std::pair<std::string, std::string_view>> members;
    size_t at = 0;
    auto skipSpace = [&] {
        while (at < text.size() && std::string_view(" \t\r\n").find(text[at]) != std::string_view::npos)
            ++at;
    };
    skipSpace();
    if (at >= text.size() || text[at] != '{')
        return fault();
    ++at;
    skipSpace();
    if (at < text.size() && text[at] == '}') {
        ++at;
    } else {
        for (;;) {
            skipSpace();
            auto keyEnd = at < text.size() && text[at] == '"' ? endOfValue(text, at) : std::nullopt;
            auto key = keyEnd ? parse(text.substr(at, *keyEnd - at)) : std::nullopt;
            if (!key || !key->stringValue())
                return fault();
            at = *keyEnd;
            skipSpace();
            if (at >= text.size() || text[at] != ':')
                return fault();
            ++at;
            skipSpace();
            auto valueEnd = endOfValue(text, at);
            if (!valueEnd)
                return fault();
            members.emplace_back(*key->stringValue(), text.substr(at, *valueEnd - at));
            at = *valueEnd;
            skipSpace();
            if (at < text.size() && text[at] == ',') {
                ++at;
                continue;
            }
            if (at < text.size() && text[at] == '}') {
                ++at;
                break;
            }
            return fault();
        }
    }
    skipSpace();
    // Only whitespace may follow the closing brace, as in a full parse.
    if (at != text.size())
        return fault();
    return members;
}

std::string Json::serialized(bool pretty) const {
    std::string out;
    write(out, *this, pretty, 0);
    return out;
}

std::optional<bool> Json::boolValue() const {
    if (auto b = std::get_if<bool>(&value_))
        return *b;
    return std::nullopt;
}

std::optional<std::int64_t> Json::integerValue() const {
    if (auto i = std::get_if<std::int64_t>(&value_))
        return *i;
    return std::nullopt;
}

std::optional<double> Json::doubleValue() const {
    // Integers beyond 2^53 may be rounded here; integerValue gives them exactly.
    if (auto i = std::get_if<std::int64_t>(&value_))
        return static_cast<double>(*i);
    if (auto d = std::get_if<double>(&value_))
        return *d;
    return std::nullopt;
}

const Json* Json::find(std::string_view key) const {
    const Object* object = objectValue();
    if (!object)
        return nullptr;
    // The map's std::less<> compares a string_view with the stored keys directly, so no temporary
    // string is built. The pointer returned belongs to this object and lasts only while the member
    // does.
    auto found = object->find(key);
    return found == object->end() ? nullptr : &found->second;
}

} // namespace foundation
