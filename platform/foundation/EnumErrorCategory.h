#pragma once
// The error category of an error enum, its messages from a table of names: how an enum of
// failures becomes std::error_code without a category class of its own.
//
//   std::error_code make_error_code(ImageScalerError error) {
//       static const foundation::EnumErrorCategory<ImageScalerError> category(
//           "ImageScalerError", {{ImageScalerError::preprocessFailure, "preprocessFailure"}, ...});
//       return category.code(error);
//   }
//
// A code's value is the enum's raw value plus one, so that no case reads as "no error" (the
// value 0 of an error code means success).
#include "platform/foundation/EnumNames.h"

#include <string>
#include <system_error>
#include <utility>

namespace foundation {

template <class ErrorEnum>
class EnumErrorCategory final : public std::error_category {
public:
    EnumErrorCategory(const char* name, EnumNames<ErrorEnum> messages) : name_(name), messages_(std::move(messages)) {}

    const char* name() const noexcept override { return name_; }
    std::string message(int value) const override {
        if (auto text = messages_.name(static_cast<ErrorEnum>(value - 1)))
            return std::string(*text);
        return std::string("unknown ") + name_;
    }

    [[nodiscard]] std::error_code code(ErrorEnum error) const { return {static_cast<int>(error) + 1, *this}; }

private:
    const char* name_;
    EnumNames<ErrorEnum> messages_;
};

} // namespace foundation
