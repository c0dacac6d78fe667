#pragma once
// The processor's cores, shared by the process's parallel work. The filter renders' worker pool
// and the model runtime's kernel pool each claim the cores a job runs on for as long as it runs,
// so that a prediction and a render at the same time together never ask for more threads than
// the machine has.
#include <atomic>

namespace foundation {

class ProcessorCores {
public:
    // The hardware threads of this machine, at least one.
    static int count();

    // Cores held for one job; given back when the claim ends.
    class [[nodiscard]] Claim {
    public:
        Claim(Claim&& other) noexcept : cores_(other.cores_) { other.cores_ = 0; }
        Claim& operator=(Claim&&) = delete;
        ~Claim();

        int cores() const { return cores_; }

    private:
        friend class ProcessorCores;
        explicit Claim(int cores) : cores_(cores) {}
        int cores_;
    };

    // Up to WANTED of the cores nobody holds, and always at least one: the claiming thread itself
    // runs whatever else is going on.
    static Claim claim(int wanted);

    // The cores held at this moment.
    static int claimed();

private:
    static std::atomic<int> claimed_;
};

} // namespace foundation
