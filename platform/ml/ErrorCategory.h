#pragma once
// The model runtime's error codes as std::error_code, so that a caller can pass an ml::Error on
// as a code and a description without losing which error it was. A code's value is the
// ml::Error::Code plus one, so that no runtime error reads as "no error".
#include "platform/ml/Error.h"

#include <system_error>

namespace ml {

const std::error_category& errorCategory();
[[nodiscard]] std::error_code make_error_code(Error::Code code);

} // namespace ml

template <>
struct std::is_error_code_enum<ml::Error::Code> : std::true_type {};
