/*
 * Holds the process's clock in one shared slot, read and replaced atomically.
 */
#include "platform/foundation/Clock.h"

#include <atomic>
#include <chrono>

namespace foundation {

namespace {
std::shared_ptr<Clock>& installed() {
    // Being local, the slot is ready even for callers that run during static initialisation.
    static std::shared_ptr<Clock> clock = std::make_shared<SystemClock>();
    return clock;
}
} // namespace

Clock& Clock::current() { return *std::atomic_load(&installed()); }

void Clock::install(std::shared_ptr<Clock> clock) {
    // Null is replaced here, so current() can dereference the slot without a check.
    std::atomic_store(&installed(), clock ? std::move(clock) : std::make_shared<SystemClock>());
}

double SystemClock::time() const {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

} // namespace foundation
