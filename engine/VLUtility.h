#pragma once

namespace velmira {

// The engine's shared utility object: one instance for the whole run, made on first use (safely
// from any thread). It carries no state that a processor reads.
class VLUtility {
public:
    static VLUtility& shared();

    VLUtility(const VLUtility&) = delete;
    VLUtility& operator=(const VLUtility&) = delete;

private:
    VLUtility() = default;
};

} // namespace velmira
