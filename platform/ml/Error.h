#pragma once
// What the model runtime throws when a model cannot be loaded or a prediction cannot be made.
// The description is meant for a person: it names the model, the feature and what was wrong.
// It is a std::system_error whose code is the Code in the runtime's category
// (platform/ml/ErrorCategory.h) and whose what() is the description, so that a caller that
// handles system errors passes it on unchanged.
#include <stdexcept>
#include <string>
#include <system_error>

namespace ml {

class Error : public std::system_error {
public:
    enum class Code {
        modelMissing,        // no compiled-model folder, or no network in it
        networkUnreadable,   // the network file cannot be read or imported
        descriptionInvalid,  // features.json is missing or malformed
        descriptionMismatch, // features.json does not describe the network
        featureMissing,      // the input has no value for a described feature
        featureTypeMismatch, // a value of the wrong kind, format or size
        predictionFailed,    // the network refused to run
    };

    Error(Code code, const std::string& description);

    // The runtime's own code (the std::error_code stays reachable as std::system_error::code()).
    Code code() const { return code_; }
    std::string description() const { return description_.what(); }
    const char* what() const noexcept override { return description_.what(); }

private:
    Code code_;
    std::runtime_error description_; // a string that copies without throwing
};

} // namespace ml
