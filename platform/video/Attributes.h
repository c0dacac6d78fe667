#pragma once
// Key-to-value sets as the platform's buffer calls take them: creation attributes and buffer
// attachments. A value is a flag, a number, a text or a nested set.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <variant>

namespace video {

class AttributeValue;
using Attributes = std::map<std::string, AttributeValue, std::less<>>;

class AttributeValue {
public:
    AttributeValue() : value_(false) {}
    AttributeValue(bool v) : value_(v) {}
    AttributeValue(int v) : value_(int64_t(v)) {}
    AttributeValue(int64_t v) : value_(v) {}
    AttributeValue(double v) : value_(v) {}
    AttributeValue(const char* v) : value_(std::string(v)) {}
    AttributeValue(std::string v) : value_(std::move(v)) {}
    AttributeValue(Attributes nested);

    bool isBool() const { return std::holds_alternative<bool>(value_); }
    bool isNumber() const { return std::holds_alternative<int64_t>(value_) || std::holds_alternative<double>(value_); }
    bool isString() const { return std::holds_alternative<std::string>(value_); }
    bool isAttributes() const { return std::holds_alternative<std::shared_ptr<const Attributes>>(value_); }

    bool boolValue() const;               // false unless a true flag or a non-zero number
    double numberValue() const;           // 0 unless a number
    std::string stringValue() const;      // empty unless a text
    const Attributes& attributes() const; // empty unless a nested set

    friend bool operator==(const AttributeValue& a, const AttributeValue& b);

private:
    std::variant<bool, int64_t, double, std::string, std::shared_ptr<const Attributes>> value_;
};

} // namespace video
