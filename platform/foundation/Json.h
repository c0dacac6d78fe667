#pragma once
// A JSON value (RFC 8259) with a strict parser and a writer, for the small files the program
// reads and writes itself (settings, model descriptions, records). Integers that fit in 64 bits
// stay integers; other numbers are doubles. Object keys are kept sorted. Parsing stops with a
// readable error at the first fault, and at a nesting depth of 256.
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace foundation {

class Json {
public:
    using Array = std::vector<Json>;
    using Object = std::map<std::string, Json, std::less<>>;

    Json() = default; // null
    Json(std::nullptr_t) {}
    Json(bool value) : value_(value) {}
    Json(int value) : value_(std::int64_t(value)) {}
    Json(std::int64_t value) : value_(value) {}
    Json(double value) : value_(value) {}
    Json(const char* value) : value_(std::string(value)) {}
    Json(std::string value) : value_(std::move(value)) {}
    Json(Array value) : value_(std::move(value)) {}
    Json(Object value) : value_(std::move(value)) {}

    // The value of TEXT, or nothing with a message such as "line 3, column 7: expected ':'".
    [[nodiscard]] static std::optional<Json> parse(std::string_view text, std::string* error = nullptr);
    // The members of the object that is the whole of TEXT, in order, each value as its own text,
    // unparsed: a string, a list or object (brackets matched outside strings), or a bare word or
    // number. A reader can then take a value it cannot use (1e400, NaN) as a fault of that key
    // alone. Nothing, with the parser's message, when TEXT is no such object.
    [[nodiscard]] static std::optional<std::vector<std::pair<std::string, std::string_view>>> memberTexts(
        std::string_view text, std::string* error = nullptr);
    // Compact, or with PRETTY one member or element per line, indented by two spaces. A number
    // that JSON cannot hold (infinite, not a number) is written as null.
    std::string serialized(bool pretty = false) const;

    bool isNull() const { return std::holds_alternative<std::nullptr_t>(value_); }
    bool isBool() const { return std::holds_alternative<bool>(value_); }
    bool isInteger() const { return std::holds_alternative<std::int64_t>(value_); }
    bool isNumber() const { return isInteger() || std::holds_alternative<double>(value_); }
    bool isString() const { return std::holds_alternative<std::string>(value_); }
    bool isArray() const { return std::holds_alternative<Array>(value_); }
    bool isObject() const { return std::holds_alternative<Object>(value_); }

    // Typed reads: nothing when the value is of another kind (an integer reads as a double).
    [[nodiscard]] std::optional<bool> boolValue() const;
    [[nodiscard]] std::optional<std::int64_t> integerValue() const;
    [[nodiscard]] std::optional<double> doubleValue() const;
    const std::string* stringValue() const { return std::get_if<std::string>(&value_); }
    const Array* arrayValue() const { return std::get_if<Array>(&value_); }
    const Object* objectValue() const { return std::get_if<Object>(&value_); }
    Array* arrayValue() { return std::get_if<Array>(&value_); }
    Object* objectValue() { return std::get_if<Object>(&value_); }

    // The member KEY of an object; null when this is no object or has no such member.
    const Json* find(std::string_view key) const;

    friend bool operator==(const Json&, const Json&) = default;

private:
    std::variant<std::nullptr_t, bool, std::int64_t, double, std::string, Array, Object> value_;
};

} // namespace foundation
