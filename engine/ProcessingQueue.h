#pragma once
// The engine's one background queue and the contract every processor entry follows:
//
//   void VLImageScaler::scaleImage(image, option, completion) {
//       runOnProcessingQueue<ui::Image>(shared_from_this(),
//           [image, option] { return ...; },   // the synchronous body, on processingQueue
//           std::move(completion));            // called once, on the main queue
//   }
//
// The entry returns at once. The work item holds the processor object, the body (and what it
// captured, such as the input image) and the completion; the body runs on processingQueue, one
// run at a time in the order the entries were called; its result goes to the completion exactly
// once on the main queue, also when the caller is gone. The processor and the body's captures
// are released before the completion is queued, so a processor lives exactly as long as its work.
//
// A body may return a ProcessorResult, or an image (success), or throw: an exception never
// leaves the work item but becomes a failure result (guardedResult() below). A processor's steps
// throw a StepError when they fail (engine/StepError.h).
#include "platform/foundation/MainQueue.h"
#include "platform/foundation/SerialQueue.h"

#include <exception>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <system_error>
#include <type_traits>
#include <utility>
#include <variant>

namespace velmira {

// The one serial queue of the engine: label "com.velmira", user-initiated. Made on first use,
// once even when two threads ask at the same time, and kept for the whole run.
foundation::SerialQueue& processingQueue();

// Failures of the contract itself, as opposed to the processors' own errors.
enum class ProcessorFailure {
    unexpectedException = 1, // the body threw something that is not a std::system_error
    noImage,                 // the body reported success without an image
};
[[nodiscard]] std::error_code make_error_code(ProcessorFailure failure);
} // namespace velmira
template <>
struct std::is_error_code_enum<velmira::ProcessorFailure> : std::true_type {};
namespace velmira {

// Why a run failed: a code from the processor's own error enum (any enum registered as an
// error-code enum, e.g. ImageScalerError), from the model runtime or from the contract, and a
// readable description when there is more to say than the code's message.
struct ProcessorError {
    std::error_code code;
    std::string description;

    ProcessorError(std::error_code code, std::string description = {})
        : code(code), description(std::move(description)) {}
    template <class ErrorEnum>
    requires std::is_error_code_enum_v<ErrorEnum> ProcessorError(ErrorEnum error) : code(make_error_code(error)) {}

    std::string localizedDescription() const { return description.empty() ? code.message() : description; }
};

// The outcome of one run: the finished image or an error, exactly one of the two.
template <class Image>
class ProcessorResult {
public:
    // A null image is no success: it becomes the failure ProcessorFailure::noImage.
    static ProcessorResult success(std::shared_ptr<Image> image) {
        if (!image)
            return failure(ProcessorFailure::noImage);
        return ProcessorResult(std::move(image));
    }
    static ProcessorResult failure(ProcessorError error) { return ProcessorResult(std::move(error)); }

    bool isSuccess() const { return std::holds_alternative<std::shared_ptr<Image>>(value_); }
    // The image of a success; null for a failure.
    std::shared_ptr<Image> image() const {
        auto image = std::get_if<std::shared_ptr<Image>>(&value_);
        return image ? *image : nullptr;
    }
    // The error of a failure; null for a success.
    const ProcessorError* error() const { return std::get_if<ProcessorError>(&value_); }

private:
    explicit ProcessorResult(std::shared_ptr<Image> image) : value_(std::move(image)) {}
    explicit ProcessorResult(ProcessorError error) : value_(std::move(error)) {}
    std::variant<std::shared_ptr<Image>, ProcessorError> value_;
};

template <class Image>
using ProcessorCompletion = std::function<void(ProcessorResult<Image>)>;

// Runs BODY and gives its outcome as a result: what it returns (a ProcessorResult, or an image
// for a success), or what it throws as a failure. A std::system_error (a StepError, the model
// runtime's ml::Error) keeps its code and text; running out of memory is errc::not_enough_memory;
// anything else is ProcessorFailure::unexpectedException. Never throws.
template <class Image, class Body>
[[nodiscard]] ProcessorResult<Image> guardedResult(Body&& body) {
    try {
        if constexpr (std::is_convertible_v<std::invoke_result_t<Body&>, ProcessorResult<Image>>)
            return body();
        else
            return ProcessorResult<Image>::success(body());
    } catch (const std::system_error& error) {
        return ProcessorResult<Image>::failure({error.code(), error.what()});
    } catch (const std::bad_alloc&) {
        return ProcessorResult<Image>::failure({std::make_error_code(std::errc::not_enough_memory)});
    } catch (const std::exception& error) {
        return ProcessorResult<Image>::failure({ProcessorFailure::unexpectedException, error.what()});
    } catch (...) {
        return ProcessorResult<Image>::failure({ProcessorFailure::unexpectedException});
    }
}

// Runs one request by the contract above. PROCESSOR keeps the processor object alive for the
// run (pass shared_from_this(), or null for a free function).
template <class Image, class Body>
void runOnProcessingQueue(std::shared_ptr<const void> processor, Body body, ProcessorCompletion<Image> completion) {
    auto work = std::make_shared<std::optional<Body>>(std::move(body));
    processingQueue().async([processor = std::move(processor), work, completion = std::move(completion)]() mutable {
        ProcessorResult<Image> result = guardedResult<Image>(**work);
        work->reset();     // the input image and whatever else the body held
        processor.reset(); // the processor object: its work is done
        foundation::mainQueue().async([completion = std::move(completion), result = std::move(result)]() mutable {
            auto call = std::move(completion); // released as soon as it has been called
            call(std::move(result));
        });
    });
}

} // namespace velmira
