#pragma once
// How a processor's step fails.
//
// A processor names its failures in an error enum registered as an error-code enum
// (ImageScalerError, ColorizerError: a foundation::EnumErrorCategory gives each case its name).
// A step that fails throws a StepError carrying its case; the processing queue's guard
// (guardedResult() in engine/ProcessingQueue.h) turns it, like any std::system_error, into the
// completion's ProcessorError with the same code and text. So a processor catches nothing:
//
//   std::shared_ptr<Buffer> preprocess(const ui::Image& image) {
//       return runStep(ImageScalerError::preprocessFailure, [&] {   // anything thrown inside
//           return required(pixelBuffer(image), ImageScalerError::preprocessFailure);   // fails
//       });                                                          // as preprocessFailure
//   }
//
// Outside runStep() an exception reaches the completion as it is: the model runtime's ml::Error
// keeps its code and description.
#include "engine/EngineError.h"

#include <exception>
#include <system_error>
#include <type_traits>
#include <utility>

namespace velmira {

class StepError : public std::system_error {
public:
    // Its text is the case's message, the case name.
    template <class ErrorEnum>
    requires std::is_error_code_enum_v<ErrorEnum>
    explicit StepError(ErrorEnum error) : std::system_error(make_error_code(error)) {}
};

// VALUE itself, or a StepError of ERROR when it is empty (a null pointer, no optional value).
template <class Value, class ErrorEnum>
Value required(Value value, ErrorEnum error) {
    if (!value)
        throw StepError(error);
    return value;
}

// The value of RESULT, or a StepError of ERROR for its failure (printing the failure's console
// line when it has one).
template <class Value, class ErrorEnum>
Value required(EngineResult<Value> result, ErrorEnum error) {
    if (!result.ok()) {
        printFailure(result.error());
        throw StepError(error);
    }
    return std::move(result.value());
}

// Runs one step that fails as ERROR: what BODY returns, or a StepError of ERROR for anything it
// throws besides a StepError (no memory for a photo-sized buffer, a refused buffer, a model error).
template <class ErrorEnum, class Body>
auto runStep(ErrorEnum error, Body&& body) -> decltype(body()) {
    try {
        return std::forward<Body>(body)();
    } catch (const StepError&) {
        throw;
    } catch (const std::exception&) {
        throw StepError(error);
    }
}

} // namespace velmira
