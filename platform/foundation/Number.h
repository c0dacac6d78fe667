#pragma once
// An immutable boxed number: holds either an integer or a floating-point value and reads back as
// any of them (the platform's NSNumber). Two numbers are equal when their values are equal,
// whatever they hold: Number(1) == Number(1.0).
#include <concepts>
#include <cstdint>
#include <string>

namespace foundation {

class Number {
public:
    constexpr Number() = default;
    template <std::integral T>
    constexpr Number(T value) : isInteger_(true), integer_(static_cast<std::int64_t>(value)) {}
    template <std::floating_point T>
    constexpr Number(T value) : isInteger_(false), floating_(static_cast<double>(value)) {}

    // True when the number holds an integer, false when it holds a floating-point value.
    constexpr bool isInteger() const { return isInteger_; }

    constexpr double doubleValue() const { return isInteger_ ? static_cast<double>(integer_) : floating_; }
    constexpr float floatValue() const { return static_cast<float>(doubleValue()); }
    // A floating-point value is truncated toward zero; one outside the integer range saturates.
    std::int64_t integerValue() const;
    int intValue() const;
    bool boolValue() const { return isInteger_ ? integer_ != 0 : floating_ != 0; }

    // "1", "-3", "0.5", "1e+20": an integer in decimal, a floating-point value in the shortest
    // form that reads back exactly.
    std::string stringValue() const;

    friend bool operator==(const Number& a, const Number& b);

private:
    bool isInteger_ = true;
    std::int64_t integer_ = 0;
    double floating_ = 0;
};

} // namespace foundation
