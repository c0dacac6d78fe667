#include "engine/ProcessingQueue.h"

#include "platform/foundation/EnumErrorCategory.h"

namespace velmira {

foundation::SerialQueue& processingQueue() {
    // A function-local static is made once, however many threads ask at once; kept for the run.
    static foundation::SerialQueue* queue = new foundation::SerialQueue("com.velmira",
                                                                        foundation::QualityOfService::userInitiated);
    return *queue;
}

std::error_code make_error_code(ProcessorFailure failure) {
    static const foundation::EnumErrorCategory<ProcessorFailure> category(
        "processor", {{ProcessorFailure::unexpectedException, "The processor failed unexpectedly"},
                      {ProcessorFailure::noImage, "The processor produced no image"}});
    return category.code(failure);
}

} // namespace velmira
