// Process entry.
#include "platform/foundation/Console.h"
#include "platform/foundation/MainQueue.h"
#include "platform/foundation/RunLoop.h"

int main() {
    // Until the window exists, the loop runs one task that reports and stops it.
    foundation::mainQueue().async([] {
        foundation::Console::print("Velmira: run loop started and stopped; no window yet");
        foundation::RunLoop::main().stop();
    });
    foundation::RunLoop::main().run();
    return 0;
}
