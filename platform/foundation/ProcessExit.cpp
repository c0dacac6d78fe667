#include "platform/foundation/ProcessExit.h"

#include "platform/foundation/RunLoop.h"

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <unistd.h>

namespace foundation {

void exitImmediately(int status) {
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    ::_exit(status);
}

int returnOrExitImmediately(int status, std::initializer_list<const SerialQueue*> queues) {
    if (!std::all_of(queues.begin(), queues.end(), [](const SerialQueue* queue) { return queue->isIdle(); }))
        exitImmediately(status);
    // Idle queues that take no work post nothing more: what they posted is all here.
    RunLoop::main().reset();
    return status;
}

} // namespace foundation
