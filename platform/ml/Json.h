#pragma once
// A small JSON reader for the model descriptions: objects, arrays, numbers, strings, true, false
// and null. Parse errors name the line and what was expected.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace ml {

class Json {
public:
    using Array = std::vector<Json>;
    using Object = std::map<std::string, Json, std::less<>>;

    Json() = default; // null

    // Throws std::invalid_argument with "line N: ..." when the text is not one JSON value.
    static Json parse(std::string_view text);

    bool isNull() const { return std::holds_alternative<std::monostate>(value_); }
    bool isNumber() const { return std::holds_alternative<double>(value_); }
    bool isString() const { return std::holds_alternative<std::string>(value_); }
    bool isArray() const { return std::holds_alternative<Array>(value_); }
    bool isObject() const { return std::holds_alternative<Object>(value_); }

    double number() const { return std::get<double>(value_); }
    const std::string& string() const { return std::get<std::string>(value_); }
    const Array& array() const { return std::get<Array>(value_); }
    const Object& object() const { return std::get<Object>(value_); }

    // The member KEY of an object; null when absent or when this is no object.
    const Json& operator[](std::string_view key) const;

private:
    class Parser;
    std::variant<std::monostate, bool, double, std::string, Array, Object> value_;
};

} // namespace ml
