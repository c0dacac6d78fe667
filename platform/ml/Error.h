#pragma once
// What the model runtime throws when a model cannot be loaded or a prediction cannot be made.
// The description is meant for a person: it names the model, the feature and what was wrong.
#include <stdexcept>
#include <string>

namespace ml {

class Error : public std::runtime_error {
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

    Error(Code code, const std::string& description) : std::runtime_error(description), code_(code) {}

    Code code() const { return code_; }
    std::string description() const { return what(); }

private:
    Code code_;
};

} // namespace ml
