#pragma once
// One-time initialisation: the first call() runs its function; every other call, from any
// thread, waits until that run has finished and then does nothing. If the function throws, a
// later call tries again. (A function-local static gives the same guarantee for a single
// object; Once is for one-time work that is not a variable's initialisation.)
#include <mutex>
#include <utility>

namespace foundation {

class Once {
public:
    template <class Function>
    void call(Function&& function) {
        std::call_once(flag_, std::forward<Function>(function));
    }

private:
    std::once_flag flag_;
};

} // namespace foundation
