#include "engine/ProcessingQueue.h"

namespace velmira {

foundation::SerialQueue& processingQueue() {
    // A function-local static is made once, however many threads ask at once; kept for the run.
    static foundation::SerialQueue* queue =
        new foundation::SerialQueue("com.velmira", foundation::QualityOfService::userInitiated);
    return *queue;
}

namespace {
class ProcessorFailureCategory : public std::error_category {
public:
    const char* name() const noexcept override { return "processor"; }
    std::string message(int value) const override {
        switch (static_cast<ProcessorFailure>(value)) {
        case ProcessorFailure::unexpectedException:
            return "The processor failed unexpectedly";
        case ProcessorFailure::noImage:
            return "The processor produced no image";
        }
        return "Unknown processor failure";
    }
};
} // namespace

const std::error_category& processorFailureCategory() {
    static const ProcessorFailureCategory category;
    return category;
}

std::error_code make_error_code(ProcessorFailure failure) {
    return {static_cast<int>(failure), processorFailureCategory()};
}

} // namespace velmira
