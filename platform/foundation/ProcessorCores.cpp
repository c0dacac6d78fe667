/*
 * Keeps one process-wide count of claimed cores, raised by claim() and lowered when the Claim is
 * destroyed.
 */
#include "platform/foundation/ProcessorCores.h"

#include <algorithm>
#include <thread>

namespace foundation {

std::atomic<int> ProcessorCores::claimed_{0};

int ProcessorCores::count() {
    static const int cores = int(std::max(1u, std::thread::hardware_concurrency()));
    return cores;
}

ProcessorCores::Claim ProcessorCores::claim(int wanted) {
    wanted = std::max(1, wanted);
    int held = claimed_.load();
    int granted;
    do {
        // With 8 cores, 6 held and 4 wanted, this grants 2; with all 8 held it still grants 1, so
        // the count can exceed the cores. When another thread changes the count first, the
        // exchange reloads HELD and the grant is worked out again.
        granted = std::clamp(count() - held, 1, wanted);
    } while (!claimed_.compare_exchange_weak(held, held + granted));
    return Claim(granted);
}

int ProcessorCores::claimed() { return claimed_.load(); }

ProcessorCores::Claim::~Claim() {
    // A claim that was moved from holds 0 and gives nothing back.
    if (cores_)
        claimed_ -= cores_;
}

} // namespace foundation
