/*
 * Turns the runtime's error enum into standard error codes and builds its exception on them. The
 * constructor goes through make_error_code, which pairs the shifted value with the one category
 * object.
 */
#include "platform/ml/ErrorCategory.h"

#include <string>

namespace ml {

namespace {

class ErrorCategory : public std::error_category {
public:
    const char* name() const noexcept override { return "ml::Error"; }
    std::string message(int value) const override {
        // Undoes the shift of make_error_code: modelMissing is 0, is stored as 1 and is 0 again
        // here.
        switch (static_cast<Error::Code>(value - 1)) {
        case Error::Code::modelMissing: return "The model is missing";
        case Error::Code::networkUnreadable: return "The model's network cannot be read";
        case Error::Code::descriptionInvalid: return "The model's description is missing or malformed";
        case Error::Code::descriptionMismatch: return "The model's description does not match its network";
        case Error::Code::featureMissing: return "An input feature is missing";
        case Error::Code::featureTypeMismatch: return "An input feature has the wrong type or size";
        case Error::Code::predictionFailed: return "The prediction failed";
        }
        // Reached when no enumerator matches, as for value 0, which becomes -1 above.
        return "Unknown model error";
    }
};

} // namespace

const std::error_category& errorCategory() {
    // Categories compare equal by address, so all codes must share this one object.
    static const ErrorCategory category;
    return category;
}

std::error_code make_error_code(Error::Code code) { return {static_cast<int>(code) + 1, errorCategory()}; }

Error::Error(Code code, const std::string& description)
    : std::system_error(make_error_code(code)), code_(code), description_(description) {}

} // namespace ml
