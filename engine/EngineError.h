#pragma once
// How the engine's helpers fail.
//
// Every helper fails the same way and keeps the reason: the work is done by a function that
// returns an EngineResult, a value or the EngineError that says why there is none. Where a
// helper's outward shape is fixed (it gives nothing on failure, a null or an empty optional), the
// outward function is only that work's result with orNothing(): the reason stays one level down.
// A failure that the console must report carries its console line as its text and is marked to
// print, so the line is printed in one place, when the failure becomes nothing:
//
//   EngineResult<std::shared_ptr<Buffer>> tryCreate(int width, int height) {
//       if (...)
//           return EngineError::printed("Error: could not create pixel buffer " + status);
//       return buffer;
//   }
//   std::shared_ptr<Buffer> create(int width, int height) { return orNothing(tryCreate(width, height)); }
//
// A helper whose failure is thrown (the multi-array reshapes) throws an EngineError; the
// platform's own errors pass through unchanged.
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>

namespace velmira {

class EngineError : public std::runtime_error {
public:
    // A failure that gives nothing silently; the reason is its text.
    explicit EngineError(const std::string& reason) : std::runtime_error(reason) {}
    // A failure whose text is the console line printed when it becomes nothing.
    [[nodiscard]] static EngineError printed(const std::string& line) { return EngineError(line, true); }

    bool printsLine() const { return printsLine_; }

private:
    EngineError(const std::string& line, bool printsLine) : std::runtime_error(line), printsLine_(printsLine) {}
    bool printsLine_ = false;
};

// What a helper that cannot fail silently gives back: a result for nothing.
struct Done {};

// A helper's value or the reason it has none.
template <class Value>
class [[nodiscard]] EngineResult {
public:
    EngineResult(Value value) : outcome_(std::move(value)) {}
    EngineResult(EngineError error) : outcome_(std::move(error)) {}

    bool ok() const { return outcome_.index() == 0; }
    Value& value() { return std::get<0>(outcome_); }
    const EngineError& error() const { return std::get<1>(outcome_); }

private:
    std::variant<Value, EngineError> outcome_;
};

// Prints the console line of a failure that has one.
void printFailure(const EngineError& error);

// The value of RESULT, or an empty value (null, no optional value) after printing the failure's
// console line when it has one.
template <class Value>
[[nodiscard]] Value orNothing(EngineResult<Value> result) {
    if (result.ok())
        return std::move(result.value());
    printFailure(result.error());
    return Value{};
}

// The same for a helper that gives an optional value.
template <class Value>
[[nodiscard]] std::optional<Value> orNoValue(EngineResult<Value> result) {
    if (result.ok())
        return std::move(result.value());
    printFailure(result.error());
    return std::nullopt;
}

// The same for a helper that gives nothing either way.
inline void orNothing(EngineResult<Done> result) {
    if (!result.ok())
        printFailure(result.error());
}

} // namespace velmira
