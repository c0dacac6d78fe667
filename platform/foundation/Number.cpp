/*
 * Reads a boxed number as an integer or as text and compares two of them. intValue() builds on
 * integerValue(), so a value is brought into 64 bits first and into an int after that.
 */
#include "platform/foundation/Number.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace foundation {

std::int64_t Number::integerValue() const {
    if (isInteger_)
        return integer_;
    if (std::isnan(floating_))
        return 0;
    // The largest 64-bit integer, 2^63 - 1, has no exact double and would round up to this value.
    // So the upper test is >=, while the lower is <, because -2^63 itself still fits. Casting a
    // double outside the range would be undefined.
    constexpr double limit = 9223372036854775808.0; // 2^63
    if (floating_ >= limit)
        return std::numeric_limits<std::int64_t>::max();
    if (floating_ < -limit)
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(floating_);
}

int Number::intValue() const {
    const std::int64_t value = integerValue();
    if (value > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (value < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

std::string Number::stringValue() const {
    char buffer[64];
    auto result = isInteger_ ? std::to_chars(buffer, buffer + sizeof buffer, integer_)
                             : std::to_chars(buffer, buffer + sizeof buffer, floating_);
    // to_chars writes no terminating zero, so the end comes from its result. The buffer is ample:
    // the longest integer takes 20 characters, the longest shortest-form double 24.
    return std::string(buffer, result.ptr);
}

bool operator==(const Number& a, const Number& b) {
    if (a.isInteger_ && b.isInteger_)
        return a.integer_ == b.integer_;
    if (!a.isInteger_ && !b.isInteger_)
        return a.floating_ == b.floating_;
    // Mixed: equal only when the floating-point value is exactly that integer.
    const std::int64_t integer = a.isInteger_ ? a.integer_ : b.integer_;
    const double floating = a.isInteger_ ? b.floating_ : a.floating_;
    constexpr double limit = 9223372036854775808.0; // 2^63
    // Written as a negation so that NaN fails it too. Comparing as integers keeps 2^53 + 1 apart
    // from 9007199254740992.0; converted to double, the two would be equal.
    if (!(floating >= -limit && floating < limit) || std::trunc(floating) != floating)
        return false;
    return static_cast<std::int64_t>(floating) == integer;
}

} // namespace foundation
